#include "dotted_address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>

namespace kelvoran::linux_layer {
namespace {

// Each byte's width (one, two and three digits, and zero), in network order.
TEST(DottedAddress, WritesEachByteInDecimalWithoutPadding) {
    struct Case {
        std::uint32_t hostOrder;
        const char* text;
    };
    const Case cases[] = {
        {0x00000000u, "0.0.0.0"},    {0xFFFFFFFFu, "255.255.255.255"}, {0xC6120001u, "198.18.0.1"},
        {0x0A09630Bu, "10.9.99.11"}, {0x64000AFFu, "100.0.10.255"},
    };
    for (const Case& c : cases) {
        char text[kDottedBytes];
        std::memset(text, 'x', sizeof(text));
        WriteDotted(htonl(c.hostOrder), text);
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace
}  // namespace kelvoran::linux_layer
