// Text conversion through UTF-16 with the Windows code page functions.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "text.h"
#include "utf8.h"

namespace kelvoran::inventory {

namespace {

constexpr UINT kGbkCodePage = 936;

std::wstring Widen(UINT codePage, std::string_view text) {
    const int length = static_cast<int>(text.size());
    const int needed = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (needed <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), needed);
    return wide;
}

// A character the code page has no code for becomes '?'.
std::string Narrow(UINT codePage, const std::wstring& wide) {
    const int length = static_cast<int>(wide.size());
    const char* replacement = codePage == CP_UTF8 ? nullptr : "?";
    const int needed = ::WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, replacement, nullptr);
    if (needed <= 0) {
        return {};
    }
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), length, narrow.data(), needed, replacement, nullptr);
    return narrow;
}

std::string Convert(UINT from, UINT to, std::string_view text) {
    if (text.empty()) {
        return {};
    }
    return Narrow(to, Widen(from, text));
}

// Code page 936 has no character outside the Basic Multilingual Plane, and
// WideCharToMultiByte would replace each half of its surrogate pair.
std::string WithoutSupplementaryCharacters(const std::string& utf8) {
    constexpr std::size_t kSupplementaryLength = 4;  // bytes of U+10000 and above
    std::string out;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t length = Utf8LengthAt(utf8, at);
        out += length == kSupplementaryLength ? std::string("?") : utf8.substr(at, length);
        at += length;
    }
    return out;
}

// A console is attached when its mode can be read.
bool WritesToConsole() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace

std::string SystemTextToUtf8(std::string_view text) { return ValidUtf8(Convert(CP_ACP, CP_UTF8, text)); }

std::string LabelToUtf8(std::string_view gbk) { return ValidUtf8(Convert(kGbkCodePage, CP_UTF8, gbk)); }

std::string Utf8ToGbk(std::string_view utf8) {
    return Convert(CP_UTF8, kGbkCodePage, WithoutSupplementaryCharacters(ValidUtf8(utf8)));
}

void PrepareOutput() { ::_setmode(::_fileno(stdout), _O_BINARY); }

Charset FileCharset() { return Charset::Utf8; }

// Output to a console shows in its code page; a file or pipe gets UTF-8.
Charset TerminalCharset() {
    if (!WritesToConsole()) {
        return FileCharset();
    }
    switch (::GetConsoleOutputCP()) {
    case CP_UTF8:
        return Charset::Utf8;
    case kGbkCodePage:
        return Charset::Gbk;
    default:
        return Charset::Ascii;
    }
}

}  // namespace kelvoran::inventory
