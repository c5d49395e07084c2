#include "sockets/library.h"

#include <gtest/gtest.h>

namespace kelvoran::linux_layer {
namespace {

TEST(DottedAddress, PrintsTheFourBytesIntoOneBufferPerInstance) {
    SocketLibrary sockets;
    in_addr address{};
    address.S_un.S_addr = 0xFF0200C0u;  // bytes C0 00 02 FF
    char* first = sockets.Dotted(address);
    EXPECT_STREQ(first, "192.0.2.255");
    address.S_un.S_addr = 0;
    // The same pointer comes back, so a later call overwrites the earlier text; a caller that
    // needs both must copy the first.
    EXPECT_EQ(sockets.Dotted(address), first);
    EXPECT_STREQ(first, "0.0.0.0");
}

struct ParseCase {
    const char* text;
    ULONG expected;
};

class DottedParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DottedParsing, AcceptsTheClassicFormsAndRejectsTheRest) {
    EXPECT_EQ(ParseDottedAddress(GetParam().text), GetParam().expected) << (GetParam().text ? GetParam().text : "null");
}

// The expected numbers are the address bytes read on a little-endian machine. In "1.2.3" the 3
// fills the last sixteen bits, giving bytes 01 02 00 03 and so 0x03000201.
INSTANTIATE_TEST_SUITE_P(Texts, DottedParsing,
                         ::testing::Values(ParseCase{"192.0.2.1", 0x010200C0u}, ParseCase{"0.0.0.0", 0},
                                           ParseCase{"1.2.3", 0x03000201u},      // last part fills two bytes
                                           ParseCase{"0x7f.1", 0x0100007Fu},     // hexadecimal parts
                                           ParseCase{"256.0.0.1", INADDR_NONE},  // a part too large
                                           ParseCase{"192.0.2", 0x020000C0u}, ParseCase{"name", INADDR_NONE},
                                           ParseCase{"", INADDR_NONE}, ParseCase{nullptr, INADDR_NONE}));

}  // namespace
}  // namespace kelvoran::linux_layer
