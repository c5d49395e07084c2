// The two kinds of narrow text the library hands back, turned into the UTF-8
// that the report prints. Each system's conversion lives in its own file.
#pragma once

#include <string>
#include <string_view>

#include "charset.h"

namespace kelvoran::inventory {

// Texts the system produced (names, descriptions, the processor's registry
// strings): the ANSI code page on Windows, UTF-8 elsewhere.
std::string SystemTextToUtf8(std::string_view text);

// The library's own labels (adapter type, processor summary): GBK, code page
// 936, on every system.
std::string LabelToUtf8(std::string_view gbk);

// UTF-8 text as GBK bytes; a character GBK has no code for becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);

// Standard output takes bytes as they are written, with no translation of
// line ends.
void PrepareOutput();

// The character set the terminal shows standard output in.
Charset TerminalCharset();

// The character set text written to a file is read in: the locale's, as for
// standard output, on POSIX systems; UTF-8 on Windows.
Charset FileCharset();

}  // namespace kelvoran::inventory
