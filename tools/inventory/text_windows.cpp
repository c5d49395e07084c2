// Text conversion through UTF-16 with the Windows code page functions.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "text.h"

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

std::string NarrowToUtf8(const std::wstring& wide) {
    const int length = static_cast<int>(wide.size());
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), needed, nullptr, nullptr);
    return utf8;
}

std::string ToUtf8(UINT codePage, std::string_view text) {
    if (text.empty()) {
        return {};
    }
    return NarrowToUtf8(Widen(codePage, text));
}

}  // namespace

std::string SystemTextToUtf8(std::string_view text) { return ToUtf8(CP_ACP, text); }

std::string LabelToUtf8(std::string_view gbk) { return ToUtf8(kGbkCodePage, gbk); }

void PrepareUtf8Output() { ::SetConsoleOutputCP(CP_UTF8); }

}  // namespace kelvoran::inventory
