// An IPv4 address as dotted-decimal text, written without printf: the
// adapter list writes three for each adapter.
#pragma once

#include <array>
#include <cstdint>

namespace kelvoran::linux_layer {

// "255.255.255.255" and its terminator.
constexpr std::size_t kDottedBytes = 16;

// The address, given in network byte order, NUL-terminated in `text`.
void WriteDotted(std::uint32_t address, char (&text)[kDottedBytes]);

}  // namespace kelvoran::linux_layer
