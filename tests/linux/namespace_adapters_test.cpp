// The adapter exports on a machine whose links are known: run by
// in_network_namespace.sh inside a network namespace of its own, where only
// a loopback link exists until the veth links below are made.
#include <gtest/gtest.h>
#include <net/if.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host_system.h"
#include "kelvoran/kelvoran.h"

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
// metric 100 on kv0, a /16 without a route on kv1, nothing on kv2, and a
// second default route, of metric 200, on kv3.
const Veth kLinks[] = {
    {"kv0", "02-00-5E-10-00-01", "198.18.0.1", "255.255.255.0", "198.18.0.254"},
    {"kv1", "02-00-5E-10-00-02", "198.19.0.1", "255.255.0.0", "0.0.0.0"},
    {"kv2", "02-00-5E-10-00-03", "0.0.0.0", "0.0.0.0", "0.0.0.0"},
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
    HostSystem system;
    ULONG size = 0;
    EXPECT_EQ(system.GetAdaptersInfo(nullptr, &size), ERROR_NO_DATA) << "only loopback here, which is not listed";
    EXPECT_EQ(GetAdapterNum(), 0);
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

TEST_F(VethNamespace, TheChainCarriesTheSecondaryAddressToo) {
    HostSystem system;
    ULONG size = 0;
    ASSERT_EQ(system.GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW);
    std::vector<IP_ADAPTER_INFO> block(size / sizeof(IP_ADAPTER_INFO) + 1);
    ASSERT_EQ(system.GetAdaptersInfo(block.data(), &size), ERROR_SUCCESS);
    const IP_ADAPTER_INFO* entry = block.data();
    while (entry != nullptr && std::strcmp(entry->AdapterName, "kv0") != 0) {
        entry = entry->Next;
    }
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->IpAddressList.Next, nullptr);
    EXPECT_STREQ(entry->IpAddressList.Next->IpAddress.String, "198.18.0.9");
    EXPECT_STREQ(entry->IpAddressList.Next->IpMask.String, "255.255.255.0");
    EXPECT_EQ(entry->IpAddressList.Next->Next, nullptr);
    EXPECT_EQ(entry->Index, if_nametoindex("kv0"));
}

// One call reads the tables once: the read that follows the size query is
// given the list that was measured, though links were added in between; the
// next call sees them.
TEST_F(VethNamespace, TheSizeQueryAndTheReadOfOneCallAgreeThoughTheListGrew) {
    HostSystem system;
    ULONG size = 0;
    ASSERT_EQ(system.GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW);
    const ULONG measured = size;
    ASSERT_TRUE(Sh("ip link add kvg0 type veth peer name kvg1"));
    std::vector<IP_ADAPTER_INFO> block(measured / sizeof(IP_ADAPTER_INFO) + 1);
    EXPECT_EQ(system.GetAdaptersInfo(block.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, measured);
    int entries = 0;
    for (const IP_ADAPTER_INFO* entry = block.data(); entry != nullptr; entry = entry->Next) {
        EXPECT_STRNE(entry->AdapterName, "kvg0");
        ++entries;
    }
    EXPECT_EQ(entries, 4);
    EXPECT_EQ(GetAdapterNum(), 6);
    Sh("ip link delete kvg0");
}

}  // namespace
}  // namespace kelvoran
