/*
 * Exercises SocketLibrary's version negotiation, startup counting, host lookup and address
 * printing, along with the free function ParseDottedAddress. Each test builds its own
 * SocketLibrary, so no startup count or text buffer carries over between tests. Lookups are tried
 * before Startup, between Startup and its Cleanup, and after it, because the answer depends on
 * that order.
 */
#include "sockets/library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelvoran::linux_layer {
namespace {

// The negotiated version is compared only when result is 0, so the 0 in the refused row is a
// filler.
struct VersionCase {
    WORD requested;
    int result;
    WORD negotiated;
};

class SocketStartup : public ::testing::TestWithParam<VersionCase> {};

TEST_P(SocketStartup, NegotiatesTheVersionAndCountsOnlySuccess) {
    const VersionCase& c = GetParam();
    SocketLibrary sockets;
    WSADATA data{};
    EXPECT_EQ(sockets.Startup(c.requested, &data), c.result);
    EXPECT_EQ(sockets.startups(), c.result == 0 ? 1 : 0);
    if (c.result == 0) {
        EXPECT_EQ(data.wVersion, c.negotiated);
        // The highest version is 2.2 whatever was asked for: a request for 1.1 gets 1.1 in
        // wVersion and still 2.2 here.
        EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
        EXPECT_EQ(sockets.Cleanup(), 0);
    }
}

// MAKEWORD puts the major version in the low byte, so the words don't sort by version: 1.5 is
// 0x0501 but 2.0 is 0x0002. In between versions fall to the next lower one known, 1.5 to 1.1 and
// 2.3 to 2.2.
INSTANTIATE_TEST_SUITE_P(
    Versions, SocketStartup,
    ::testing::Values(VersionCase{MAKEWORD(2, 2), 0, MAKEWORD(2, 2)}, VersionCase{MAKEWORD(2, 0), 0, MAKEWORD(2, 0)},
                      VersionCase{MAKEWORD(1, 1), 0, MAKEWORD(1, 1)}, VersionCase{MAKEWORD(1, 5), 0, MAKEWORD(1, 1)},
                      VersionCase{MAKEWORD(2, 3), 0, MAKEWORD(2, 2)}, VersionCase{MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
                      VersionCase{MAKEWORD(0, 1), WSAVERNOTSUPPORTED, 0}));

TEST(SocketStartup, WithoutAnAnswerBlockFailsUncounted) {
    SocketLibrary sockets;
    EXPECT_EQ(sockets.Startup(MAKEWORD(2, 2), nullptr), WSAEFAULT);
    EXPECT_EQ(sockets.startups(), 0);
}

TEST(SocketLookup, WorksOnlyBetweenStartupAndTheLastCleanup) {
    SocketLibrary sockets;
    WSADATA data{};
    EXPECT_EQ(sockets.LookUp("192.0.2.7"), nullptr);
    ASSERT_EQ(sockets.Startup(MAKEWORD(2, 2), &data), 0);

    const hostent* entry = sockets.LookUp("192.0.2.7");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->h_length, 4);
    ASSERT_NE(entry->h_addr_list[0], nullptr);
    // Compared as four raw bytes in network order, since the zero in the second byte would end a
    // string comparison.
    EXPECT_EQ(std::memcmp(entry->h_addr_list[0], "\xC0\x00\x02\x07", 4), 0);
    EXPECT_EQ(entry->h_addr_list[1], nullptr);

    EXPECT_EQ(sockets.Cleanup(), 0);
    // One Startup pays for one Cleanup, so the second has nothing to release and reports an error.
    EXPECT_EQ(sockets.Cleanup(), SOCKET_ERROR);
    EXPECT_EQ(sockets.LookUp("192.0.2.7"), nullptr);
}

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
