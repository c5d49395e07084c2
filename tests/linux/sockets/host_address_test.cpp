#include "sockets/host_address.h"

#include <gtest/gtest.h>

namespace kelvoran::linux_layer {
namespace {

// Names the name service answers without asking the network: a dotted
// name is its own address, localhost is in the hosts file, and an IPv6
// literal has no IPv4 address.
TEST(HostAddress, IsTheFirstIpv4AddressOfTheNameDotted) {
    EXPECT_EQ(FirstIpv4AddressOf("192.0.2.7"), "192.0.2.7");
    EXPECT_EQ(FirstIpv4AddressOf("localhost"), "127.0.0.1");
    EXPECT_EQ(FirstIpv4AddressOf("::1"), std::nullopt);
    EXPECT_EQ(FirstIpv4AddressOf(""), std::nullopt);
}

}  // namespace
}  // namespace kelvoran::linux_layer
