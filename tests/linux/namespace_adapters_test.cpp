// The adapter exports on a machine whose links are known: run by
// in_network_namespace.sh inside a network namespace of its own, where only
// a loopback link exists until the veth links below are made.
#include <gtest/gtest.h>
#include <linux/rtnetlink.h>
#include <net/if.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "kelvoran/kelvoran.h"
#include "network/adapters.h"

namespace kelvoran {
namespace {

constexpr const char* kEthernetLabel = "\xD2\xD4\xCC\xAB\xCD\xF8";

struct Veth {
    const char* name;
    const char* mac;
    const char* address;
    const char* mask;
    const char* gateway;
};

// Two veth pairs: a primary and a secondary address and a default route of
// metric 100 on kv0, a /16 without a route on kv1, nothing on kv2 (whose
// fields stay unwritten), and a second default route, of metric 200, on kv3.
const Veth kLinks[] = {
    {"kv0", "02-00-5E-10-00-01", "198.18.0.1", "255.255.255.0", "198.18.0.254"},
    {"kv1", "02-00-5E-10-00-02", "198.19.0.1", "255.255.0.0", ""},
    {"kv2", "02-00-5E-10-00-03", "", "", ""},
    {"kv3", "02-00-5E-10-00-04", "198.18.2.1", "255.255.255.252", "198.18.2.2"},
};

const char* const kSetUp[] = {
    "ip link add kv0 address 02:00:5e:10:00:01 type veth peer name kv1 address 02:00:5e:10:00:02",
    "ip link add kv2 address 02:00:5e:10:00:03 type veth peer name kv3 address 02:00:5e:10:00:04",
    "ip addr add 198.18.0.1/24 dev kv0",
    "ip addr add 198.18.0.9/24 dev kv0",
    "ip addr add 198.19.0.1/16 dev kv1",
    "ip addr add 198.18.2.1/30 dev kv3",
    "ip link set kv0 up && ip link set kv1 up && ip link set kv2 up && ip link set kv3 up",
    "ip route add default via 198.18.0.254 dev kv0 metric 100",
    "ip route add default via 198.18.2.2 dev kv3 metric 200",
};

bool Sh(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Unaddressed links would send IPv6 router solicitations; none are needed.
void QuietIpv6() { std::ofstream("/proc/sys/net/ipv6/conf/default/disable_ipv6") << "1\n"; }

TEST(EmptyNamespace, HasNoAdaptersAndLeavesTheRecordUntouched) {
    EXPECT_EQ(GetAdapterNum(), 0) << "only loopback here, which is not listed";
    EXPECT_FALSE(linux_layer::ReadAdapter(0));
    AdapterRecord record;
    std::memset(&record, 0xEE, sizeof(record));
    record.position = 0;
    GetAdapterInfo(&record);
    EXPECT_EQ(static_cast<unsigned char>(record.name[0]), 0xEE);
}

class VethNamespace : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        QuietIpv6();
        for (const char* command : kSetUp) {
            ASSERT_TRUE(Sh(command)) << command;
        }
    }
    static void TearDownTestSuite() {
        Sh("ip link delete kv0");
        Sh("ip link delete kv2");
    }
};

TEST_F(VethNamespace, EveryAdapterIsReportedInInterfaceIndexOrder) {
    std::vector<const Veth*> byIndex;
    for (const Veth& link : kLinks) {
        byIndex.push_back(&link);
    }
    std::sort(byIndex.begin(), byIndex.end(),
              [](const Veth* a, const Veth* b) { return if_nametoindex(a->name) < if_nametoindex(b->name); });

    ASSERT_EQ(GetAdapterNum(), 4);
    for (std::size_t position = 0; position < byIndex.size(); ++position) {
        const Veth& expected = *byIndex[position];
        AdapterRecord record{};
        record.position = static_cast<int32_t>(position);
        GetAdapterInfo(&record);
        EXPECT_STREQ(record.name, expected.name);
        EXPECT_STREQ(record.description, "veth") << "the driver's own name, as ethtool gives it";
        EXPECT_STREQ(record.hardwareAddress, expected.mac) << expected.name;
        EXPECT_STREQ(record.ipAddress, expected.address) << expected.name;
        EXPECT_STREQ(record.subnetMask, expected.mask) << expected.name;
        EXPECT_STREQ(record.gateway, expected.gateway) << expected.name;
        EXPECT_STREQ(record.typeLabel, kEthernetLabel) << expected.name;
    }
}

// Counts the messages of each type the kernel sends over a real socket.
class CountingSocket final : public linux_layer::RouteSocket {
public:
    CountingSocket() : socket_(linux_layer::NetlinkSocket::Checking::StrictWhereAllowed) {}
    bool strict() const { return socket_.strict(); }
    std::map<std::uint16_t, int> messages;
    int ioctls = 0;

    bool SendDumpRequest(const linux_layer::DumpRequest& request, std::uint32_t sequence) override {
        return socket_.SendDumpRequest(request, sequence);
    }
    long ReceiveDatagram(std::span<std::uint8_t> buffer) override {
        const long received = socket_.ReceiveDatagram(buffer);
        for (long at = 0; received > 0 && at + static_cast<long>(sizeof(nlmsghdr)) <= received;) {
            nlmsghdr header;
            std::memcpy(&header, buffer.data() + at, sizeof(header));
            ++messages[header.nlmsg_type];
            at += static_cast<long>(NLMSG_ALIGN(std::max<std::uint32_t>(header.nlmsg_len, NLMSG_HDRLEN)));
        }
        return received;
    }
    int AskDevice(unsigned long request, void* argument) override {
        ++ioctls;
        return socket_.AskDevice(request, argument);
    }

private:
    linux_layer::NetlinkSocket socket_;
};

// A strict kernel sends one adapter only its own link's address and route,
// however many other links have theirs.
TEST_F(VethNamespace, OneAdapterAsksOnlyAboutItsOwnLink) {
    CountingSocket socket;
    if (!socket.strict()) {
        GTEST_SKIP() << "this kernel has no strict checking of dump requests";
    }
    const int32_t position = GetAdapterNum() - 1;
    const auto adapter = linux_layer::ReadAdapter(socket, position);
    ASSERT_TRUE(adapter);
    EXPECT_EQ(socket.ioctls, 2) << "its driver's name and whether it is wireless";
    // Each link's IPv4 addresses, and its unicast routes of the main table:
    // a dump request may not name a destination, so the routes to its
    // subnet come beside its default route. The whole tables hold 4 and 5.
    const std::map<std::string, std::pair<int, int>> own = {
        {"kv0", {2, 2}}, {"kv1", {1, 1}}, {"kv2", {0, 0}}, {"kv3", {1, 2}}};
    ASSERT_TRUE(own.contains(*adapter->name)) << *adapter->name;
    EXPECT_EQ(socket.messages[RTM_NEWADDR], own.at(*adapter->name).first) << *adapter->name;
    EXPECT_EQ(socket.messages[RTM_NEWROUTE], own.at(*adapter->name).second) << *adapter->name;
    EXPECT_EQ(socket.messages[RTM_NEWLINK], 5) << "the link dump: loopback and the four veth links";
}

// Each call reads the tables anew: links added between two calls are seen.
TEST_F(VethNamespace, ACountFollowsTheLinksOfItsOwnCall) {
    EXPECT_EQ(GetAdapterNum(), 4);
    ASSERT_TRUE(Sh("ip link add kvg0 type veth peer name kvg1"));
    EXPECT_EQ(GetAdapterNum(), 6);
    Sh("ip link delete kvg0");
    EXPECT_EQ(GetAdapterNum(), 4);
}

}  // namespace
}  // namespace kelvoran
