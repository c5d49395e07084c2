// ASCII character tests for disk names and drive texts, whatever the host's
// locale: the names and prefixes they read are ASCII, and a locale's
// classification is a library call a character.
#pragma once

namespace kelvoran::linux_layer {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
inline char AsciiUpper(char c) { return IsLowerLetter(c) ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace kelvoran::linux_layer
