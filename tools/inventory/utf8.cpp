/*
 * Decodes UTF-8 strictly and builds repair, validation, stepping and column counting on that one
 * decoder. DecodeAt marks a malformed sequence with length 0. WellFormedPrefix stops there, while
 * the functions that carry on treat the byte as a unit of its own and move one byte ahead, so
 * their loops still reach the end. Nothing is kept between calls.
 */
#include "utf8.h"

#include <cstdint>

namespace kelvoran::inventory {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Decoded {
    char32_t code;
    std::size_t length;  // 0: not a well-formed sequence
};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence that starts at text[at], with the ranges of the
// Unicode standard's table of well-formed byte sequences.
Decoded DecodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return {0, 0};
    }
    // This must come before the loop, which would otherwise read past the end of a text cut short.
    if (text.size() - at < length) {
        return {0, 0};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte)) {
            return {0, 0};
        }
        // Each continuation byte adds six bits: E4 B8 AD goes from 0x4 through 0x138 to 0x4E2D.
        code = (code << 6) | (byte & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The lead byte alone can't rule these out: E0 80 80 decodes to 0, below its minimum 0x800,
    // and F4 90 80 80 to 0x110000.
    if (code < minimum || surrogate || code > 0x10FFFF) {
        return {0, 0};
    }
    return {code, length};
}

bool IsWide(char32_t code) {
    return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0x303E) ||
           (code >= 0x3041 && code <= 0x33FF) || (code >= 0x3400 && code <= 0x4DBF) ||
           (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xA000 && code <= 0xA4CF) ||
           (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
           (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
}

// Where the first byte that starts no well-formed sequence is, or the size.
// Most texts are ASCII throughout, so runs of it are passed over first.
std::size_t WellFormedPrefix(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = DecodeAt(text, at).length;
        if (length == 0) {
            break;
        }
        at += length;
    }
    return at;
}

}  // namespace

// Almost every text is well-formed already, and is copied whole.
std::string ValidUtf8(std::string_view text) {
    std::size_t at = WellFormedPrefix(text);
    if (at == text.size()) {
        return std::string(text);
    }
    std::string out;
    // Room for one replacement; each one turns a byte into three, so a text with several may make
    // the string grow again.
    out.reserve(text.size() + kReplacement.size());
    out.append(text.substr(0, at));
    while (at < text.size()) {
        const Decoded decoded = DecodeAt(text, at);
        if (decoded.length == 0) {
            out += kReplacement;
            // Only one byte is given up, so the next is tried as a lead: E4 B8 41 becomes two
            // U+FFFD and then "A".
            ++at;
        } else {
            out.append(text.substr(at, decoded.length));
            at += decoded.length;
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text) { return WellFormedPrefix(text) == text.size(); }

std::size_t Utf8LengthAt(std::string_view text, std::size_t at) {
    const std::size_t length = DecodeAt(text, at).length;
    return length != 0 ? length : 1;
}

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const Decoded decoded = DecodeAt(utf8, at);
        // A malformed byte counts one column, the same as the U+FFFD that ValidUtf8 would put in
        // its place.
        width += (decoded.length != 0 && IsWide(decoded.code)) ? 2 : 1;
        at += decoded.length != 0 ? decoded.length : 1;
    }
    return width;
}

}  // namespace kelvoran::inventory
