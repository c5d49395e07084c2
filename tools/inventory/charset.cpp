/*
 * Maps a codeset name to one of three charsets and converts UTF-8 text for it. Representable gives
 * UTF-8 for measuring and Encoded gives the bytes to print, so both must replace the same
 * characters or columns would shift.
 */
#include "charset.h"

#include <algorithm>
#include <cctype>

#include "text.h"
#include "utf8.h"

namespace kelvoran::inventory {

namespace {

// Drops hyphens and underscores and raises case, so "utf-8" and "UTF8" compare equal.
std::string Normalised(std::string_view codeset) {
    std::string out;
    for (const char c : codeset) {
        if (c != '-' && c != '_') {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

std::string AsciiOnly(std::string_view utf8) {
    std::string out;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t length = Utf8LengthAt(utf8, at);
        // One '?' stands for a whole multi-byte step, and also for a single byte of 0x80 or above.
        out += length == 1 && static_cast<unsigned char>(utf8[at]) < 0x80 ? utf8[at] : '?';
        at += length;
    }
    return out;
}

}  // namespace

Charset CharsetFromCodeset(std::string_view codeset) {
    const std::string name = Normalised(codeset);
    if (name == "UTF8") {
        return Charset::Utf8;
    }
    if (name == "GBK" || name == "GB18030" || name == "GB2312" || name == "CP936" || name == "EUCCN") {
        return Charset::Gbk;
    }
    return Charset::Ascii;
}

std::string Representable(Charset charset, std::string_view utf8) {
    switch (charset) {
    case Charset::Utf8:
        return std::string(utf8);
    case Charset::Gbk:
        // The round trip through GBK shows what survives the conversion while keeping the result
        // in UTF-8.
        return LabelToUtf8(Utf8ToGbk(utf8));
    case Charset::Ascii:
        break;
    }
    return AsciiOnly(utf8);
}

std::string Encoded(Charset charset, std::string_view utf8) {
    switch (charset) {
    case Charset::Utf8:
        return std::string(utf8);
    case Charset::Gbk:
        return Utf8ToGbk(utf8);
    case Charset::Ascii:
        break;
    }
    return AsciiOnly(utf8);
}

}  // namespace kelvoran::inventory
