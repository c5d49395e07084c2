// The character sets the table is printed in: the terminal's own, as far as
// the program can tell it. JSON and Prometheus output are UTF-8 always.
#pragma once

#include <string>
#include <string_view>

namespace kelvoran::inventory {

enum class Charset { Utf8, Gbk, Ascii };

// A codeset name as nl_langinfo(CODESET) gives it: UTF-8, the GB family
// (which GBK text reads correctly in), and anything else as plain ASCII.
Charset CharsetFromCodeset(std::string_view codeset);

// The UTF-8 text as it will show in the charset: each character the charset
// cannot hold becomes '?'. The table measures columns on this text.
std::string Representable(Charset charset, std::string_view utf8);

// The bytes to print for a UTF-8 text in the charset.
std::string Encoded(Charset charset, std::string_view utf8);

}  // namespace kelvoran::inventory
