/*
 * Builds netlink dumps in memory and hands their bytes to the three readers for links, IPv4
 * addresses and default routes. Link, Address and Route fill the fixed part of a message, Dump
 * adds the attributes behind it, and Table collects what a reader appends into a vector. The dumps
 * mix messages that must be kept with ones that must be passed over, so the tests check both the
 * row count and the order of the rows.
 */
#include "network/netlink.h"

#include <gtest/gtest.h>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <vector>

#include "netlink_messages.h"

namespace kelvoran::linux_layer {
namespace {

using testing::Dump;
using testing::Ipv4;
using testing::Raw;
using testing::Text;
using testing::U32;

// A whole dump's table, as the reader appends it.
template <typename Facts>
std::vector<Facts> Table(void (*append)(MessageBytes, std::vector<Facts>&), MessageBytes messages) {
    std::vector<Facts> table;
    append(messages, table);
    return table;
}

// The braces zero the whole structure, so each field not set here reaches the reader as 0.
ifinfomsg Link(int index, unsigned short type, unsigned flags) {
    ifinfomsg info{};
    info.ifi_family = AF_UNSPEC;
    info.ifi_index = index;
    info.ifi_type = type;
    info.ifi_flags = flags;
    return info;
}

ifaddrmsg Address(int index, unsigned char family, unsigned char prefix) {
    ifaddrmsg info{};
    info.ifa_family = family;
    info.ifa_prefixlen = prefix;
    // The kernel header declares ifa_index unsigned, while ifi_index is an int; the cast lets
    // callers pass the same kind of index to both helpers.
    info.ifa_index = static_cast<unsigned>(index);
    return info;
}

// A destination length of 0 makes a default route, as no bit of the destination has to match. The
// table parameter is one byte wide, like rtm_table itself. The type defaults to unicast, so a test
// names it just where the type is the point.
rtmsg Route(unsigned char destinationLength, unsigned char table, unsigned char type = RTN_UNICAST) {
    rtmsg info{};
    info.rtm_family = AF_INET;
    info.rtm_dst_len = destinationLength;
    info.rtm_table = table;
    info.rtm_type = type;
    return info;
}

TEST(NetlinkLinks, GiveIndexNameTypeFlagsAndHardwareAddress) {
    const Dump dump = Dump()
                          .Add(RTM_NEWLINK, Link(1, ARPHRD_LOOPBACK, IFF_LOOPBACK | IFF_UP),
                               {Text(IFLA_IFNAME, "lo"), Raw(IFLA_ADDRESS, {0, 0, 0, 0, 0, 0}), U32(IFLA_MTU, 65536)})
                          // A message of another kind inside the dump is passed over.
                          .Add(RTM_NEWADDR, Address(1, AF_INET, 8), {U32(IFA_LOCAL, Ipv4(127, 0, 0, 1))})
                          .Add(RTM_NEWLINK, Link(4, ARPHRD_ETHER, IFF_UP | IFF_BROADCAST),
                               {Text(IFLA_IFNAME, "eth0"), Raw(IFLA_ADDRESS, {0x02, 0xfc, 0, 0, 0, 0x01})});

    const auto links = Table(AppendLinks, dump.bytes());

    // This has to be an ASSERT: the lines below index the vector, and a shorter table would be
    // read past its end.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].index, 1);
    EXPECT_EQ(links[0].name, "lo");
    EXPECT_EQ(links[0].hardwareType, ARPHRD_LOOPBACK);
    // Only the one bit is tested, since the message also carries IFF_UP.
    EXPECT_TRUE(links[0].flags & IFF_LOOPBACK);
    EXPECT_EQ(links[1].index, 4);
    EXPECT_EQ(links[1].name, "eth0");
    EXPECT_EQ(links[1].hardwareType, ARPHRD_ETHER);
    EXPECT_EQ(links[1].address, (std::vector<std::uint8_t>{0x02, 0xfc, 0, 0, 0, 0x01}));
}

TEST(NetlinkLinks, ATruncatedMessageEndsTheWalkWithoutReadingPastIt) {
    Dump dump;
    dump.Add(RTM_NEWLINK, Link(2, ARPHRD_ETHER, 0), {Text(IFLA_IFNAME, "ifb0")});
    testing::Bytes truncated = Dump().Add(RTM_NEWLINK, Link(3, ARPHRD_ETHER, 0), {Text(IFLA_IFNAME, "ifb1")}).bytes();
    // The bytes are cut after the message was built, so the length in its header still counts the
    // 8 that are gone and points past the end of the buffer.
    truncated.resize(truncated.size() - 8);
    // The whole message for ifb0 stands before the cut one. One row therefore shows that the walk
    // keeps what it read up to the damage and does not throw the dump away.
    dump.AddBytes(truncated);

    const auto links = Table(AppendLinks, dump.bytes());

    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].name, "ifb0");
}

TEST(NetlinkAddresses, KeepIpv4InOrderAndPreferTheLocalAddress) {
    const Dump dump = Dump()
                          .Add(RTM_NEWADDR, Address(4, AF_INET, 24),
                               {U32(IFA_ADDRESS, Ipv4(192, 0, 2, 2)), U32(IFA_LOCAL, Ipv4(192, 0, 2, 2))})
                          .Add(RTM_NEWADDR, Address(4, AF_INET6, 64), {Raw(IFA_ADDRESS, testing::Bytes(16, 0xfd))})
                          // Point-to-point: IFA_ADDRESS is the peer, IFA_LOCAL the interface's own.
                          .Add(RTM_NEWADDR, Address(7, AF_INET, 32),
                               {U32(IFA_ADDRESS, Ipv4(198, 18, 0, 2)), U32(IFA_LOCAL, Ipv4(198, 18, 0, 1))})
                          .Add(RTM_NEWADDR, Address(4, AF_INET, 24), {U32(IFA_ADDRESS, Ipv4(192, 0, 2, 9))});

    const auto addresses = Table(AppendIpv4Addresses, dump.bytes());

    // Four messages go in and three rows come out: the IPv6 one is dropped, and the others keep
    // their order.
    ASSERT_EQ(addresses.size(), 3u);
    EXPECT_EQ(addresses[0].index, 4);
    EXPECT_EQ(addresses[0].address, Ipv4(192, 0, 2, 2));
    EXPECT_EQ(addresses[0].prefixLength, 24u);
    EXPECT_EQ(addresses[1].index, 7);
    EXPECT_EQ(addresses[1].address, Ipv4(198, 18, 0, 1));
    // This message has no IFA_LOCAL, so the reader falls back to IFA_ADDRESS.
    EXPECT_EQ(addresses[2].address, Ipv4(192, 0, 2, 9));
}

// One dump holding a route of every kind; each one kept has an interface
// index of its own.
TEST(NetlinkRoutes, KeepOnlyUnicastDefaultRoutesOfTheMainTable) {
    // The compat value in the header says nothing about the real table, so RTA_TABLE decides: the
    // route naming table 1000 is dropped and the one naming the main table is kept.
    rtmsg compatTable = Route(0, RT_TABLE_COMPAT);
    // The routes to be dropped carry indexes 90 to 93, so one kept by mistake can be told from the
    // index in its row.
    const Dump dump =
        Dump()
            .Add(RTM_NEWROUTE, Route(0, RT_TABLE_MAIN),
                 {U32(RTA_OIF, 4), U32(RTA_GATEWAY, Ipv4(192, 0, 2, 1)), U32(RTA_PRIORITY, 100)})
            .Add(RTM_NEWROUTE, Route(24, RT_TABLE_MAIN), {U32(RTA_OIF, 90)})
            .Add(RTM_NEWROUTE, Route(0, RT_TABLE_LOCAL), {U32(RTA_OIF, 91), U32(RTA_GATEWAY, Ipv4(192, 0, 2, 91))})
            .Add(RTM_NEWROUTE, Route(0, RT_TABLE_MAIN, RTN_BLACKHOLE), {U32(RTA_OIF, 92)})
            // The table number beyond 255 travels in RTA_TABLE.
            .Add(RTM_NEWROUTE, compatTable, {U32(RTA_TABLE, 1000), U32(RTA_OIF, 93)})
            .Add(RTM_NEWROUTE, compatTable, {U32(RTA_TABLE, RT_TABLE_MAIN), U32(RTA_OIF, 5)})
            .Add(RTM_NEWROUTE, Route(0, RT_TABLE_MAIN),
                 {U32(RTA_PRIORITY, 20), Raw(RTA_MULTIPATH, [] {
                      // The payload of RTA_MULTIPATH is a run of next hops laid back to back, each
                      // with its own interface index and nested gateway. The second is therefore
                      // appended directly behind the first.
                      testing::Bytes hops = testing::NextHop(6, {U32(RTA_GATEWAY, Ipv4(198, 18, 0, 1))});
                      const testing::Bytes second = testing::NextHop(7, {U32(RTA_GATEWAY, Ipv4(198, 18, 1, 1))});
                      hops.insert(hops.end(), second.begin(), second.end());
                      return hops;
                  }())});

    const auto routes = Table(AppendDefaultRoutes, dump.bytes());

    // Seven routes give four rows: one from the plain route, one from the compat route naming the
    // main table, and two from the multipath route, which yields a row for each hop.
    ASSERT_EQ(routes.size(), 4u);
    EXPECT_EQ(routes[0].index, 4);
    EXPECT_EQ(routes[0].gateway, Ipv4(192, 0, 2, 1));
    EXPECT_EQ(routes[0].priority, 100u);
    EXPECT_EQ(routes[1].index, 5);
    EXPECT_EQ(routes[1].gateway, 0u) << "a default route straight onto the link has no gateway";
    EXPECT_EQ(routes[2].index, 6);
    EXPECT_EQ(routes[2].gateway, Ipv4(198, 18, 0, 1));
    // The priority stands on the route and not on the hop, so the reader has to carry it into the
    // hop's row.
    EXPECT_EQ(routes[2].priority, 20u);
    EXPECT_EQ(routes[3].index, 7);
    EXPECT_EQ(routes[3].gateway, Ipv4(198, 18, 1, 1));
}

}  // namespace
}  // namespace kelvoran::linux_layer
