// The two kinds of narrow text the library hands back, turned into the UTF-8
// that the report prints. Each system's conversion lives in its own file.
#pragma once

#include <string>
#include <string_view>

namespace kelvoran::inventory {

// Texts the system produced (names, descriptions, the processor's registry
// strings): the ANSI code page on Windows, UTF-8 elsewhere.
std::string SystemTextToUtf8(std::string_view text);

// The library's own labels (adapter type, processor summary): GBK, code page
// 936, on every system.
std::string LabelToUtf8(std::string_view gbk);

// Makes what the program writes to its standard output show as UTF-8.
void PrepareUtf8Output();

}  // namespace kelvoran::inventory
