// The adapter reading over a scripted kernel: how a dump is taken from its
// datagrams and asked for again, which link a position selects, what the
// requests ask the kernel, and the facts one adapter is given.
#include "network/adapters.h"

#include <gtest/gtest.h>
#include <linux/ethtool.h>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <net/if_arp.h>
// After net/if.h, which it then leaves to define the interface structures.
#include <linux/wireless.h>

#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "netlink_messages.h"

namespace kelvoran::linux_layer {
namespace {

using testing::Bytes;
using testing::Dump;
using testing::Ipv4;
using testing::Raw;
using testing::Text;
using testing::U32;

constexpr std::uint32_t kOurs = 7;

ifinfomsg Link(int index, unsigned short type) {
    ifinfomsg info{};
    info.ifi_index = index;
    info.ifi_type = type;
    info.ifi_flags = IFF_UP;
    return info;
}

Dump LinkMessage(std::uint32_t sequence, int index, const char* name, std::uint16_t flags = 0) {
    return std::move(Dump(sequence).Add(RTM_NEWLINK, Link(index, ARPHRD_ETHER), {Text(IFLA_IFNAME, name)}, flags));
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

struct DatagramCase {
    const char* what;
    std::vector<Bytes> datagrams;
    DumpEnd end;
    std::size_t linksTaken;
};

void PrintTo(const DatagramCase& c, std::ostream* out) { *out << c.what; }

class DumpDatagrams : public ::testing::TestWithParam<DatagramCase> {};

// Every datagram but the last must leave the dump open; the last ends it.
TEST_P(DumpDatagrams, EndTheDumpAsTheKernelMarkedIt) {
    const DatagramCase& c = GetParam();
    bool interrupted = false;
    std::vector<LinkFacts> links;
    auto take = [&](MessageBytes run) { AppendLinks(run, links); };
    std::optional<DumpEnd> end;
    for (std::size_t i = 0; i < c.datagrams.size(); ++i) {
        ASSERT_FALSE(end) << "the dump ended before datagram " << i;
        end = TakeDatagram(c.datagrams[i], kOurs, interrupted, take);
    }
    ASSERT_TRUE(end) << "the last datagram did not end the dump";
    EXPECT_EQ(*end, c.end);
    EXPECT_EQ(links.size(), c.linksTaken);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, DumpDatagrams,
    ::testing::Values(
        DatagramCase{"Complete",
                     {Joined({LinkMessage(kOurs, 2, "eth0").bytes(), Dump(kOurs).Done().bytes()})},
                     DumpEnd::Complete,
                     1},
        DatagramCase{"MessagesOfAnotherRequestAreSkipped",
                     {Joined({LinkMessage(kOurs - 1, 9, "old0").bytes(), LinkMessage(kOurs, 2, "eth0").bytes(),
                              Dump(kOurs - 1).Done(NLM_F_DUMP_INTR).bytes(), Dump(kOurs).Done().bytes()})},
                     DumpEnd::Complete,
                     1},
        DatagramCase{"InterruptedOnAMessage",
                     {Joined({LinkMessage(kOurs, 2, "eth0", NLM_F_DUMP_INTR).bytes(), Dump(kOurs).Done().bytes()})},
                     DumpEnd::Interrupted,
                     1},
        DatagramCase{"InterruptedOnlyOnItsEnd",
                     {Joined({LinkMessage(kOurs, 2, "eth0").bytes(), Dump(kOurs).Done(NLM_F_DUMP_INTR).bytes()})},
                     DumpEnd::Interrupted,
                     1},
        DatagramCase{"InterruptedInAnEarlierDatagram",
                     {LinkMessage(kOurs, 2, "eth0", NLM_F_DUMP_INTR).bytes(),
                      Joined({LinkMessage(kOurs, 3, "eth1").bytes(), Dump(kOurs).Done().bytes()})},
                     DumpEnd::Interrupted,
                     2},
        DatagramCase{"AnErrorFails",
                     {Joined({LinkMessage(kOurs, 2, "eth0").bytes(),
                              Dump(kOurs).Add(NLMSG_ERROR, nlmsgerr{-16, {}}).bytes()})},
                     DumpEnd::Failed,
                     0},
        DatagramCase{"AMessageLongerThanItsDatagramFails",
                     {[] {
                         Bytes cut = LinkMessage(kOurs, 2, "eth0").bytes();
                         cut.resize(cut.size() - 4);
                         return cut;
                     }()},
                     DumpEnd::Failed,
                     0}),
    [](const ::testing::TestParamInfo<DatagramCase>& info) { return std::string(info.param.what); });

struct TypeCase {
    const char* what;
    unsigned hardwareType;
    bool wireless;
    std::uint32_t expected;
};

class AdapterType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(AdapterType, MapsTheLinkTypeToItsIanaNumber) {
    EXPECT_EQ(AdapterTypeOf(GetParam().hardwareType, GetParam().wireless), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    LinkTypes, AdapterType,
    ::testing::Values(TypeCase{"Ethernet", ARPHRD_ETHER, false, 6}, TypeCase{"Wi-Fi", ARPHRD_ETHER, true, 71},
                      TypeCase{"802.11 monitor", ARPHRD_IEEE80211_RADIOTAP, false, 71},
                      TypeCase{"PPP", ARPHRD_PPP, false, 23}, TypeCase{"compressed SLIP", ARPHRD_CSLIP, false, 28},
                      TypeCase{"token ring", ARPHRD_IEEE802_TR, false, 9}, TypeCase{"FDDI", ARPHRD_FDDI, false, 15},
                      TypeCase{"a tunnel without framing", ARPHRD_NONE, false, 1},
                      TypeCase{"IPIP", ARPHRD_TUNNEL, false, 1}));

struct WirelessCase {
    const char* what;
    int result;
    const char* protocol;
    bool wireless;
};

class WirelessAnswer : public ::testing::TestWithParam<WirelessCase> {};

TEST_P(WirelessAnswer, OnlyADriverThatNamesItsProtocolIsWireless) {
    EXPECT_EQ(IsWirelessAnswer(GetParam().result, GetParam().protocol), GetParam().wireless) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Answers, WirelessAnswer,
                         ::testing::Values(WirelessCase{"cfg80211", 0, "IEEE 802.11", true},
                                           WirelessCase{"an old extensions driver", 0, "IEEE 802.11b", true},
                                           WirelessCase{"a wired driver refuses", -1, "", false},
                                           WirelessCase{"success without a protocol", 0, "", false}));

LinkFacts Listed(int index, std::string name, unsigned type = ARPHRD_ETHER, unsigned flags = IFF_UP) {
    LinkFacts link;
    link.index = index;
    link.name = std::move(name);
    link.hardwareType = type;
    link.flags = flags;
    return link;
}

TEST(SelectedLink, LeavesOutLoopbackAndFollowsTheInterfaceIndex) {
    const std::vector<LinkFacts> links = {Listed(4, "eth0"), Listed(1, "lo", ARPHRD_LOOPBACK),
                                          Listed(3, "ifb1"), Listed(9, "lo9", ARPHRD_ETHER, IFF_LOOPBACK),
                                          Listed(2, "ifb0"), Listed(0, "noindex")};
    const char* const byPosition[] = {"ifb0", "ifb1", "eth0"};
    for (std::int32_t position = 0; position < 3; ++position) {
        const auto link = SelectLink(links, position);
        ASSERT_TRUE(link) << position;
        EXPECT_EQ(link->name, byPosition[position]);
    }
    EXPECT_FALSE(SelectLink(links, 3));
    EXPECT_FALSE(SelectLink(links, -1));
    EXPECT_FALSE(SelectLink({Listed(1, "lo", ARPHRD_LOOPBACK)}, 0)) << "only loopback: no adapter";
}

TEST(SelectedLink, TheOnlyListedLinkAnswersEveryPosition) {
    const std::vector<LinkFacts> links = {Listed(1, "lo", ARPHRD_LOOPBACK), Listed(7, "eth0")};
    for (const std::int32_t position : {0, 1, 5, -3}) {
        const auto link = SelectLink(links, position);
        ASSERT_TRUE(link) << position;
        EXPECT_EQ(link->name, "eth0");
    }
}

TEST(LinkFacts, AddressMaskAndGatewayAreTheLinksOwn) {
    AdapterFacts adapter;
    PutAddressOf(3,
                 std::vector<Ipv4AddressFacts>{
                     {2, Ipv4(198, 18, 0, 1), 24}, {3, Ipv4(198, 19, 0, 1), 16}, {3, Ipv4(198, 19, 0, 9), 32}},
                 adapter);
    PutGatewayOf(3,
                 std::vector<DefaultRouteFacts>{
                     {3, Ipv4(198, 19, 0, 200), 200}, {2, Ipv4(198, 18, 0, 254), 0}, {3, Ipv4(198, 19, 0, 254), 100}},
                 adapter);
    EXPECT_EQ(adapter.ipAddress, "198.19.0.1") << "the link's first address";
    EXPECT_EQ(adapter.subnetMask, "255.255.0.0");
    EXPECT_EQ(adapter.gateway, "198.19.0.254") << "the default route of the lowest metric";
}

TEST(LinkFacts, WhatTheLinkDoesNotHaveStaysMissing) {
    AdapterFacts adapter;
    PutAddressOf(5, std::vector<Ipv4AddressFacts>{{2, Ipv4(198, 18, 0, 1), 24}}, adapter);
    PutGatewayOf(5, std::vector<DefaultRouteFacts>{{2, Ipv4(198, 18, 0, 254), 0}}, adapter);
    EXPECT_FALSE(adapter.ipAddress);
    EXPECT_FALSE(adapter.subnetMask);
    EXPECT_FALSE(adapter.gateway);
    // A point-to-point link's default route has no gateway.
    PutGatewayOf(5, std::vector<DefaultRouteFacts>{{5, 0, 0}}, adapter);
    EXPECT_FALSE(adapter.gateway);
}

TEST(Masks, FollowThePrefixLength) {
    EXPECT_EQ(DottedIpv4(MaskOf(0)), "0.0.0.0");
    EXPECT_EQ(DottedIpv4(MaskOf(1)), "128.0.0.0");
    EXPECT_EQ(DottedIpv4(MaskOf(30)), "255.255.255.252");
    EXPECT_EQ(DottedIpv4(MaskOf(32)), "255.255.255.255");
    EXPECT_EQ(DottedIpv4(MaskOf(40)), "255.255.255.255") << "a length past 32 is the host mask";
}

// The request's fixed part and attributes, after the header.
template <typename Fixed>
Fixed FixedPartOf(const std::vector<std::uint8_t>& request) {
    Fixed fixed;
    std::memcpy(&fixed, request.data() + NLMSG_HDRLEN, sizeof(fixed));
    return fixed;
}

std::vector<std::uint8_t> Request(const DumpRequest& asked, bool strict) {
    std::vector<std::uint8_t> bytes(64, 0xEE);
    bytes.resize(WriteDumpRequest(asked, 9, strict, bytes));
    return bytes;
}

TEST(DumpRequests, AStrictKernelIsAskedForOneLinksEntries) {
    const auto addresses = Request({RTM_GETADDR, AF_INET, 5}, true);
    ASSERT_EQ(addresses.size(), NLMSG_SPACE(sizeof(ifaddrmsg)));
    EXPECT_EQ(FixedPartOf<ifaddrmsg>(addresses).ifa_index, 5u);
    EXPECT_EQ(FixedPartOf<ifaddrmsg>(addresses).ifa_family, AF_INET);

    const auto routes = Request({RTM_GETROUTE, AF_INET, 5}, true);
    ASSERT_EQ(routes.size(), NLMSG_SPACE(sizeof(rtmsg)) + RTA_SPACE(4));
    const rtmsg route = FixedPartOf<rtmsg>(routes);
    EXPECT_EQ(route.rtm_table, RT_TABLE_MAIN);
    EXPECT_EQ(route.rtm_type, RTN_UNICAST);
    EXPECT_EQ(route.rtm_dst_len, 0) << "a strict kernel refuses a dump request with a destination";
    rtattr oif;
    std::memcpy(&oif, routes.data() + NLMSG_SPACE(sizeof(rtmsg)), sizeof(oif));
    std::uint32_t index;
    std::memcpy(&index, routes.data() + NLMSG_SPACE(sizeof(rtmsg)) + RTA_LENGTH(0), sizeof(index));
    EXPECT_EQ(oif.rta_type, RTA_OIF);
    EXPECT_EQ(index, 5u);

    nlmsghdr header;
    std::memcpy(&header, routes.data(), sizeof(header));
    EXPECT_EQ(header.nlmsg_len, routes.size());
    EXPECT_EQ(header.nlmsg_flags, NLM_F_REQUEST | NLM_F_DUMP);
    EXPECT_EQ(header.nlmsg_seq, 9u);
}

TEST(DumpRequests, ALenientKernelIsAskedForWholeTablesAndLinksWithoutStatistics) {
    EXPECT_EQ(FixedPartOf<ifaddrmsg>(Request({RTM_GETADDR, AF_INET, 5}, false)).ifa_index, 0u);
    const auto routes = Request({RTM_GETROUTE, AF_INET, 5}, false);
    EXPECT_EQ(routes.size(), NLMSG_SPACE(sizeof(rtmsg)));
    EXPECT_EQ(FixedPartOf<rtmsg>(routes).rtm_table, 0);

    const auto links = Request({RTM_GETLINK, AF_UNSPEC, 0}, true);
    ASSERT_EQ(links.size(), NLMSG_SPACE(sizeof(ifinfomsg)) + RTA_SPACE(4));
    std::uint32_t mask;
    std::memcpy(&mask, links.data() + NLMSG_SPACE(sizeof(ifinfomsg)) + RTA_LENGTH(0), sizeof(mask));
    EXPECT_EQ(mask, static_cast<std::uint32_t>(RTEXT_FILTER_SKIP_STATS));
    EXPECT_EQ(FixedPartOf<ifinfomsg>(links).ifi_index, 0) << "a link dump cannot be filtered by index";
}

// The kernel as data: each table's dumps in the order they are asked for,
// each dump a list of datagrams; the drivers by link name, and the links
// that have wireless extensions.
class ScriptedKernel final : public RouteSocket {
public:
    std::map<std::uint16_t, std::deque<std::vector<Dump>>> dumps;
    std::map<std::string, std::string> drivers;
    std::set<std::string> wireless;

    std::vector<DumpRequest> requests;
    std::vector<std::string> driversAsked;
    std::vector<std::string> wirelessAsked;

    bool SendDumpRequest(const DumpRequest& request, std::uint32_t sequence) override {
        requests.push_back(request);
        auto& queued = dumps[request.type];
        if (queued.empty()) {
            return false;
        }
        for (Dump& datagram : queued.front()) {
            pending_.push_back(Stamped(datagram.bytes(), sequence));
        }
        queued.pop_front();
        return true;
    }

    long ReceiveDatagram(std::span<std::uint8_t> buffer) override {
        if (pending_.empty() || pending_.front().size() > buffer.size()) {
            return -1;
        }
        const Bytes datagram = pending_.front();
        pending_.pop_front();
        std::memcpy(buffer.data(), datagram.data(), datagram.size());
        return static_cast<long>(datagram.size());
    }

    int AskDevice(unsigned long request, void* argument) override {
        if (request == SIOCETHTOOL) {
            auto* asked = static_cast<ifreq*>(argument);
            driversAsked.emplace_back(asked->ifr_name);
            const auto found = drivers.find(asked->ifr_name);
            auto* info = reinterpret_cast<ethtool_drvinfo*>(asked->ifr_data);
            if (found == drivers.end()) {
                // A refusal that leaves bytes behind must not be taken for a name.
                std::snprintf(info->driver, sizeof(info->driver), "garbage");
                return -1;
            }
            std::snprintf(info->driver, sizeof(info->driver), "%s", found->second.c_str());
            return 0;
        }
        if (request == SIOCGIWNAME) {
            auto* asked = static_cast<iwreq*>(argument);
            wirelessAsked.emplace_back(asked->ifr_name);
            if (wireless.count(asked->ifr_name) == 0) {
                return -1;
            }
            std::snprintf(asked->u.name, sizeof(asked->u.name), "IEEE 802.11");
            return 0;
        }
        return -1;
    }

private:
    // The datagram's messages, answering the request just sent.
    static Bytes Stamped(Bytes bytes, std::uint32_t sequence) {
        for (std::size_t at = 0; at + sizeof(nlmsghdr) <= bytes.size();) {
            nlmsghdr header;
            std::memcpy(&header, bytes.data() + at, sizeof(header));
            header.nlmsg_seq = sequence;
            std::memcpy(bytes.data() + at, &header, sizeof(header));
            at += NLMSG_ALIGN(header.nlmsg_len);
        }
        return bytes;
    }

    std::deque<Bytes> pending_;
};

std::vector<Dump> LinkDump(std::uint16_t flags = 0) {
    Dump links;
    links.Add(RTM_NEWLINK, Link(1, ARPHRD_LOOPBACK), {Text(IFLA_IFNAME, "lo"), Raw(IFLA_ADDRESS, {0, 0, 0, 0, 0, 0})})
        .Add(RTM_NEWLINK, Link(2, ARPHRD_ETHER), {Text(IFLA_IFNAME, "eth0"), Raw(IFLA_ADDRESS, {2, 0, 0, 0, 0, 2})})
        .Add(RTM_NEWLINK, Link(3, ARPHRD_ETHER), {Text(IFLA_IFNAME, "wlan0"), Raw(IFLA_ADDRESS, {2, 0, 0, 0, 0, 3})})
        .Add(RTM_NEWLINK, Link(4, ARPHRD_PPP), {Text(IFLA_IFNAME, "ppp0")});
    return {links, Dump().Done(flags)};
}

ifaddrmsg AddressOf(int index, unsigned char prefix) {
    ifaddrmsg info{};
    info.ifa_family = AF_INET;
    info.ifa_prefixlen = prefix;
    info.ifa_index = static_cast<unsigned>(index);
    return info;
}

rtmsg DefaultRoute() {
    rtmsg info{};
    info.rtm_family = AF_INET;
    info.rtm_table = RT_TABLE_MAIN;
    info.rtm_type = RTN_UNICAST;
    return info;
}

// The whole address and route tables, as a kernel without strict checking
// sends them whatever link was asked for.
void GiveTables(ScriptedKernel& kernel) {
    kernel.dumps[RTM_GETADDR].push_back({Dump()
                                             .Add(RTM_NEWADDR, AddressOf(2, 24), {U32(IFA_LOCAL, Ipv4(198, 18, 0, 1))})
                                             .Add(RTM_NEWADDR, AddressOf(3, 16), {U32(IFA_LOCAL, Ipv4(198, 19, 0, 1))})
                                             .Add(RTM_NEWADDR, AddressOf(3, 32), {U32(IFA_LOCAL, Ipv4(198, 19, 0, 9))}),
                                         Dump().Done()});
    kernel.dumps[RTM_GETROUTE].push_back(
        {Dump()
             .Add(RTM_NEWROUTE, DefaultRoute(),
                  {U32(RTA_OIF, 2), U32(RTA_GATEWAY, Ipv4(198, 18, 0, 254)), U32(RTA_PRIORITY, 100)})
             .Add(RTM_NEWROUTE, DefaultRoute(),
                  {U32(RTA_OIF, 3), U32(RTA_GATEWAY, Ipv4(198, 19, 0, 254)), U32(RTA_PRIORITY, 600)})
             .Done()});
    kernel.drivers = {{"eth0", "e1000e"}, {"wlan0", "iwlwifi"}};
    kernel.wireless = {"wlan0"};
}

TEST(OneAdapter, IsReadFromItsOwnLinksEntriesAndAnswers) {
    ScriptedKernel kernel;
    GiveTables(kernel);
    kernel.dumps[RTM_GETLINK].push_back(LinkDump());

    const auto adapter = ReadAdapter(kernel, 1);

    ASSERT_TRUE(adapter);
    EXPECT_EQ(adapter->name, "wlan0");
    EXPECT_EQ(adapter->description, "iwlwifi");
    EXPECT_EQ(adapter->type, 71u);
    EXPECT_EQ(adapter->hardwareAddress, (std::array<std::uint8_t, 6>{2, 0, 0, 0, 0, 3}));
    EXPECT_EQ(adapter->ipAddress, "198.19.0.1");
    EXPECT_EQ(adapter->subnetMask, "255.255.0.0");
    EXPECT_EQ(adapter->gateway, "198.19.0.254");
    ASSERT_EQ(kernel.requests.size(), 3u);
    EXPECT_EQ(kernel.requests[1].type, RTM_GETADDR);
    EXPECT_EQ(kernel.requests[1].linkIndex, 3);
    EXPECT_EQ(kernel.requests[2].type, RTM_GETROUTE);
    EXPECT_EQ(kernel.requests[2].linkIndex, 3);
    EXPECT_EQ(kernel.driversAsked, std::vector<std::string>{"wlan0"}) << "only the selected link is asked";
    EXPECT_EQ(kernel.wirelessAsked, std::vector<std::string>{"wlan0"});
}

TEST(OneAdapter, WithoutDriverAddressOrGatewayHasItsNameAndNothingMadeUp) {
    ScriptedKernel kernel;
    GiveTables(kernel);
    kernel.dumps[RTM_GETLINK].push_back(LinkDump());

    const auto adapter = ReadAdapter(kernel, 2);

    ASSERT_TRUE(adapter);
    EXPECT_EQ(adapter->name, "ppp0");
    EXPECT_EQ(adapter->description, "ppp0") << "a refused ethtool request describes the link by its name";
    EXPECT_EQ(adapter->type, 23u);
    EXPECT_FALSE(adapter->hardwareAddress) << "a link without a 6-byte address has none";
    EXPECT_FALSE(adapter->ipAddress);
    EXPECT_FALSE(adapter->subnetMask);
    EXPECT_FALSE(adapter->gateway);
    EXPECT_TRUE(kernel.wirelessAsked.empty()) << "only Ethernet links are asked whether they are wireless";
}

TEST(OneAdapter, AnInterruptedDumpIsAskedForAgain) {
    ScriptedKernel kernel;
    GiveTables(kernel);
    kernel.dumps[RTM_GETLINK].push_back(LinkDump(NLM_F_DUMP_INTR));
    kernel.dumps[RTM_GETLINK].push_back(LinkDump());

    const auto adapter = ReadAdapter(kernel, 0);

    ASSERT_TRUE(adapter);
    EXPECT_EQ(adapter->name, "eth0");
    EXPECT_EQ(adapter->gateway, "198.18.0.254");
    EXPECT_EQ(kernel.requests.size(), 4u);
}

TEST(OneAdapter, UnreadableTablesLeaveTheirFactsOrTheAdapterMissing) {
    ScriptedKernel noAddresses;
    noAddresses.dumps[RTM_GETLINK].push_back(LinkDump());
    const auto adapter = ReadAdapter(noAddresses, 0);
    ASSERT_TRUE(adapter) << "the link's own facts stand";
    EXPECT_EQ(adapter->name, "eth0");
    EXPECT_FALSE(adapter->ipAddress);
    EXPECT_FALSE(adapter->gateway);

    ScriptedKernel interrupted;
    for (int i = 0; i < kDumpAttempts + 1; ++i) {
        interrupted.dumps[RTM_GETLINK].push_back(LinkDump(NLM_F_DUMP_INTR));
    }
    EXPECT_FALSE(ReadAdapter(interrupted, 0));
    EXPECT_EQ(interrupted.requests.size(), static_cast<std::size_t>(kDumpAttempts));
    EXPECT_FALSE(CountAdapters(interrupted));
}

TEST(AdapterCount, CountsTheListedLinksOfOneDumpAndAsksNothingElse) {
    ScriptedKernel kernel;
    kernel.dumps[RTM_GETLINK].push_back(LinkDump(NLM_F_DUMP_INTR));
    kernel.dumps[RTM_GETLINK].push_back(LinkDump());

    EXPECT_EQ(CountAdapters(kernel), 3) << "loopback left out, the interrupted dump's links not counted";
    EXPECT_EQ(kernel.requests.size(), 2u);
    EXPECT_TRUE(kernel.driversAsked.empty());
    EXPECT_TRUE(kernel.wirelessAsked.empty());
}

}  // namespace
}  // namespace kelvoran::linux_layer
