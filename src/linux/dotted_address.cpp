/*
 * Writes the four address bytes in memory order, which is reading order for a network-order
 * address.
 */
#include "dotted_address.h"

#include <cstring>

namespace kelvoran::linux_layer {

void WriteDotted(std::uint32_t address, char (&text)[kDottedBytes]) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &address, sizeof(bytes));
    char* out = text;
    for (std::size_t i = 0; i < sizeof(bytes); ++i) {
        const unsigned value = bytes[i];
        if (value >= 100) {
            *out++ = static_cast<char>('0' + value / 100);
        }
        // Tests the whole value, so 105 keeps its middle zero: 105 / 10 % 10 is 0, giving "105".
        if (value >= 10) {
            *out++ = static_cast<char>('0' + value / 10 % 10);
        }
        *out++ = static_cast<char>('0' + value % 10);
        *out++ = i + 1 < sizeof(bytes) ? '.' : '\0';
    }
}

}  // namespace kelvoran::linux_layer
