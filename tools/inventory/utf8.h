// UTF-8 as the report needs it: every text it prints is well-formed, and the
// table measures texts in terminal columns, not bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvoran::inventory {

// The text with every byte sequence that is not well-formed UTF-8 (stray
// continuation bytes, overlong forms, surrogates, values past U+10FFFF,
// sequences cut short) replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// Whether ValidUtf8 would hand the text back as it is.
bool IsValidUtf8(std::string_view text);

// Bytes of the well-formed sequence that starts at text[at], or 1 for a byte
// that starts none.
std::size_t Utf8LengthAt(std::string_view text, std::size_t at);

// Columns a well-formed UTF-8 text takes in a terminal: East Asian wide
// characters, such as the library's Chinese labels, take two.
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace kelvoran::inventory
