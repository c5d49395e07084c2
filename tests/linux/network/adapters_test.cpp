/*
 * Checks how facts about links, addresses and routes become the adapter list of IP Helper, with
 * all facts made by hand. CollectAdapters joins the three lists by interface index into
 * AdapterFacts, and WriteAdaptersInfo lays those out as a chain of IP_ADAPTER_INFO in one buffer
 * of the caller's. AdaptersInfoSize gives the bytes that chain needs. AdapterTypeOf is also tested
 * alone, on hardware types and the wireless flag.
 */
#include "network/adapters.h"

#include <gtest/gtest.h>
#include <net/if.h>
#include <net/if_arp.h>

#include <cstring>
#include <string>

#include "netlink_messages.h"

namespace kelvoran::linux_layer {
namespace {

using testing::Ipv4;

struct TypeCase {
    const char* what;
    unsigned hardwareType;
    // Wi-Fi links carry ARPHRD_ETHER like wired ones, so only this flag tells the two apart.
    bool wireless;
    UINT expected;
};

class AdapterType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(AdapterType, MapsTheLinkTypeToIpHelpersNumber) {
    EXPECT_EQ(AdapterTypeOf(GetParam().hardwareType, GetParam().wireless), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(LinkTypes, AdapterType,
                         ::testing::Values(TypeCase{"Ethernet", ARPHRD_ETHER, false, MIB_IF_TYPE_ETHERNET},
                                           TypeCase{"Wi-Fi", ARPHRD_ETHER, true, IF_TYPE_IEEE80211},
                                           TypeCase{"PPP", ARPHRD_PPP, false, MIB_IF_TYPE_PPP},
                                           TypeCase{"compressed SLIP", ARPHRD_CSLIP, false, MIB_IF_TYPE_SLIP},
                                           TypeCase{"token ring", ARPHRD_IEEE802_TR, false, MIB_IF_TYPE_TOKENRING},
                                           TypeCase{"FDDI", ARPHRD_FDDI, false, MIB_IF_TYPE_FDDI},
                                           TypeCase{"a tunnel without framing", ARPHRD_NONE, false, MIB_IF_TYPE_OTHER},
                                           TypeCase{"IPIP", ARPHRD_TUNNEL, false, MIB_IF_TYPE_OTHER}));

// The index is also the last byte of the hardware address, so a test can tell whose address it
// got: kv0, with index 2, ends in 02.
LinkFacts Link(int index, std::string name, unsigned type = ARPHRD_ETHER, unsigned flags = IFF_UP) {
    LinkFacts link;
    link.index = index;
    link.name = std::move(name);
    link.hardwareType = type;
    link.flags = flags;
    link.address = {0x02, 0x00, 0x5e, 0x10, 0x00, static_cast<std::uint8_t>(index)};
    return link;
}

// Links come in as 4, 1, 3, 9, 2 and must leave as 2, 3, 4. Either sign of loopback is enough: lo
// has the hardware type without the flag, lo9 the flag on an Ethernet type.
TEST(CollectedAdapters, LeaveOutLoopbackAndFollowTheInterfaceIndex) {
    LinkFacts virtioNet = Link(4, "eth0");
    virtioNet.driver = "virtio_net";
    LinkFacts loopbackByFlag = Link(9, "lo9", ARPHRD_ETHER, IFF_LOOPBACK);
    const auto adapters = CollectAdapters(
        {virtioNet, Link(1, "lo", ARPHRD_LOOPBACK, IFF_UP), Link(3, "ifb1"), loopbackByFlag, Link(2, "ifb0")}, {}, {});

    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(adapters[0].name, "ifb0");
    EXPECT_EQ(adapters[1].name, "ifb1");
    EXPECT_EQ(adapters[2].name, "eth0");
    // The driver describes a link backed by hardware; a virtual one has only its name.
    EXPECT_EQ(adapters[0].description, "ifb0");
    EXPECT_EQ(adapters[2].description, "virtio_net");
    EXPECT_EQ(adapters[2].index, 4u);
}

// Addresses are given as index, address and prefix length, routes as index, gateway and metric.
// For kv0 metric 100 wins over 200 although it is listed second, and its addresses keep their
// given order. The route of interface 9 has the lowest metric of all but belongs to no link, so it
// must not reach any adapter. Prefixes 0 and 32 are the ends of the range: a mask made by shifting
// 32 bits by 32 minus the prefix would be undefined for 0.
TEST(CollectedAdapters, TakeTheirOwnAddressesAndTheGatewayOfTheLowestMetric) {
    const auto adapters =
        CollectAdapters({Link(2, "kv0"), Link(3, "kv1"), Link(4, "kv2")},
                        {{3, Ipv4(198, 19, 0, 1), 16},
                         {2, Ipv4(198, 18, 0, 1), 24},
                         {2, Ipv4(198, 18, 0, 9), 32},
                         {4, Ipv4(198, 18, 2, 1), 0}},
                        {{2, Ipv4(198, 18, 0, 200), 200}, {2, Ipv4(198, 18, 0, 254), 100}, {9, Ipv4(192, 0, 2, 1), 0}});

    ASSERT_EQ(adapters.size(), 3u);
    using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(adapters[0].ipv4,
              (Pairs{{Ipv4(198, 18, 0, 1), Ipv4(255, 255, 255, 0)}, {Ipv4(198, 18, 0, 9), Ipv4(255, 255, 255, 255)}}));
    EXPECT_EQ(adapters[0].gateway, Ipv4(198, 18, 0, 254));
    EXPECT_EQ(adapters[1].ipv4, (Pairs{{Ipv4(198, 19, 0, 1), Ipv4(255, 255, 0, 0)}}));
    EXPECT_EQ(adapters[1].gateway, 0u);
    EXPECT_EQ(adapters[2].ipv4, (Pairs{{Ipv4(198, 18, 2, 1), 0}}));
}

class AdapterChain : public ::testing::Test {
protected:
    // kv0 has three addresses and kv1 none, so the chain has both an entry with further addresses
    // and an entry without any.
    std::vector<AdapterFacts> adapters =
        CollectAdapters({Link(2, "kv0"), Link(3, "kv1")},
                        {{2, Ipv4(198, 18, 0, 1), 24}, {2, Ipv4(198, 18, 0, 9), 24}, {2, Ipv4(198, 18, 0, 10), 24}},
                        {{2, Ipv4(198, 18, 0, 254), 0}});
    std::vector<std::uint8_t> block;

    // Allocates what the caller claims to have, then passes the size on by pointer so that the
    // call can replace it. Size 0 becomes a null buffer, the plain size query. The 0xCD fill shows
    // whether a failed call wrote anything. Each call refills the block, so pointers into it from
    // an earlier call must not be used afterwards.
    ULONG Write(ULONG& size) {
        block.assign(size, 0xCD);
        return WriteAdaptersInfo(adapters, size == 0 ? nullptr : reinterpret_cast<PIP_ADAPTER_INFO>(block.data()),
                                 &size);
    }
    bool InsideBlock(const void* pointer) const {
        const auto* byte = static_cast<const std::uint8_t*>(pointer);
        return byte >= block.data() && byte < block.data() + block.size();
    }
};

TEST_F(AdapterChain, NegotiatesItsSizeAsWindowsDoes) {
    ULONG size = 0;
    ASSERT_EQ(Write(size), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(size, 2 * sizeof(IP_ADAPTER_INFO) + 2 * sizeof(IP_ADDR_STRING));

    // One byte short must fail like size 0 does, and the size must come back as the full need,
    // ready for the next call.
    ULONG shortSize = size - 1;
    EXPECT_EQ(Write(shortSize), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(shortSize, size);
    EXPECT_EQ(block[0], 0xCD) << "a buffer that is too small is not written";

    EXPECT_EQ(Write(size), ERROR_SUCCESS);
}

TEST_F(AdapterChain, LinksEntriesAndFurtherAddressesInsideTheBuffer) {
    ULONG size = AdaptersInfoSize(adapters);
    ASSERT_EQ(Write(size), ERROR_SUCCESS);
    const auto* first = reinterpret_cast<const IP_ADAPTER_INFO*>(block.data());

    EXPECT_STREQ(first->AdapterName, "kv0");
    EXPECT_STREQ(first->Description, "kv0");
    EXPECT_EQ(first->Index, 2u);
    EXPECT_EQ(first->Type, MIB_IF_TYPE_ETHERNET);
    EXPECT_EQ(first->AddressLength, 6u);
    EXPECT_EQ(std::memcmp(first->Address, "\x02\x00\x5e\x10\x00\x02", 6), 0);
    EXPECT_STREQ(first->IpAddressList.IpAddress.String, "198.18.0.1");
    EXPECT_STREQ(first->IpAddressList.IpMask.String, "255.255.255.0");
    EXPECT_STREQ(first->GatewayList.IpAddress.String, "198.18.0.254");
    const IP_ADDR_STRING* second = first->IpAddressList.Next;
    ASSERT_NE(second, nullptr);
    // The caller owns nothing but this one buffer, so a link to memory outside it could not be
    // relied on after the call.
    EXPECT_TRUE(InsideBlock(second));
    EXPECT_STREQ(second->IpAddress.String, "198.18.0.9");
    ASSERT_NE(second->Next, nullptr);
    EXPECT_STREQ(second->Next->IpAddress.String, "198.18.0.10");
    EXPECT_EQ(second->Next->Next, nullptr);

    const IP_ADAPTER_INFO* last = first->Next;
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(InsideBlock(last));
    EXPECT_EQ(last->Next, nullptr);
    EXPECT_STREQ(last->AdapterName, "kv1");
    // Without an address or a gateway, Windows shows the all-zero address.
    EXPECT_STREQ(last->IpAddressList.IpAddress.String, "0.0.0.0");
    EXPECT_STREQ(last->IpAddressList.IpMask.String, "0.0.0.0");
    EXPECT_EQ(last->IpAddressList.Next, nullptr);
    EXPECT_STREQ(last->GatewayList.IpAddress.String, "0.0.0.0");
}

// The missing size pointer is reported ahead of the empty list, which by itself would give
// ERROR_NO_DATA.
TEST(AdapterChainLimits, NoAdaptersIsNoDataAndALongAddressIsCut) {
    ULONG size = 0;
    EXPECT_EQ(WriteAdaptersInfo({}, nullptr, &size), ERROR_NO_DATA);
    EXPECT_EQ(WriteAdaptersInfo({}, nullptr, nullptr), ERROR_INVALID_PARAMETER);

    // InfiniBand's 20-byte addresses do not fit the entry's 8 bytes.
    LinkFacts infiniband = Link(5, "ib0", ARPHRD_INFINIBAND);
    infiniband.address.assign(20, 0xAB);
    const auto adapters = CollectAdapters({infiniband}, {}, {});
    size = AdaptersInfoSize(adapters);
    // With no further addresses the chain is one entry long, so a single struct is buffer enough.
    IP_ADAPTER_INFO entry;
    ASSERT_EQ(WriteAdaptersInfo(adapters, &entry, &size), ERROR_SUCCESS);
    // The length counts the bytes kept, not the link's 20, so a reader that goes by it stays
    // inside Address.
    EXPECT_EQ(entry.AddressLength, 8u);
    EXPECT_EQ(entry.Type, MIB_IF_TYPE_OTHER);
}

}  // namespace
}  // namespace kelvoran::linux_layer
