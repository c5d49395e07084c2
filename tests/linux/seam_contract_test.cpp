// What the logic relies on from the system seam, asked of the scripted
// double and of this machine's Linux layer alike, so that the double
// cannot drift from what a real layer does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "double/scripted_system.h"
#include "host_system.h"

namespace kelvoran {
namespace {

testing::Machine ScriptedMachine() {
    testing::Machine machine;
    machine.adapters = {{"eth0",
                         "virtio_net",
                         {0x02, 0xfc, 0, 0, 0, 1},
                         MIB_IF_TYPE_ETHERNET,
                         "192.0.2.2",
                         "255.255.255.0",
                         "192.0.2.1"},
                        {"wlan0", "iwlwifi", {0x02, 0xfc, 0, 0, 0, 2}, IF_TYPE_IEEE80211}};
    return machine;
}

struct SeamUnderTest {
    const char* name;
    std::function<std::unique_ptr<windows_layer::WindowsApi>()> make;
};

void PrintTo(const SeamUnderTest& seam, std::ostream* out) { *out << seam.name; }

class SeamContract : public ::testing::TestWithParam<SeamUnderTest> {
protected:
    void SetUp() override { system = GetParam().make(); }
    void TearDown() override { system.reset(); }  // the double checks here that all was released
    std::unique_ptr<windows_layer::WindowsApi> system;
};

TEST_P(SeamContract, AdapterListNegotiatesItsSize) {
    ULONG size = 0;
    ASSERT_EQ(system->GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW) << "this machine needs an adapter";
    ASSERT_GE(size, sizeof(IP_ADAPTER_INFO));

    const ULONG needed = size;
    ULONG shortSize = needed - 1;
    HGLOBAL shortBlock = system->GlobalAlloc(GMEM_ZEROINIT, shortSize);
    EXPECT_EQ(system->GetAdaptersInfo(static_cast<PIP_ADAPTER_INFO>(shortBlock), &shortSize), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(shortSize, needed);
    EXPECT_EQ(system->GlobalFree(shortBlock), nullptr);

    HGLOBAL block = system->GlobalAlloc(GMEM_ZEROINIT, size);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(system->GetAdaptersInfo(static_cast<PIP_ADAPTER_INFO>(block), &size), ERROR_SUCCESS);
    const auto* begin = static_cast<const char*>(block);
    for (const IP_ADAPTER_INFO* entry = static_cast<const IP_ADAPTER_INFO*>(block); entry != nullptr;
         entry = entry->Next) {
        const auto* at = reinterpret_cast<const char*>(entry);
        ASSERT_TRUE(at >= begin && at + sizeof(IP_ADAPTER_INFO) <= begin + needed) << "entry outside the block";
        EXPECT_NE(entry->AdapterName[0], '\0');
        EXPECT_NE(std::string(entry->IpAddressList.IpAddress.String), "");
        EXPECT_NE(std::string(entry->GatewayList.IpAddress.String), "");
    }
    EXPECT_EQ(system->GlobalFree(block), nullptr);
}


INSTANTIATE_TEST_SUITE_P(
    Systems, SeamContract,
    ::testing::Values(SeamUnderTest{"ScriptedDouble",
                                    [] { return std::make_unique<testing::ScriptedSystem>(ScriptedMachine()); }},
                      SeamUnderTest{"LinuxHost", [] { return std::make_unique<HostSystem>(); }}),
    [](const ::testing::TestParamInfo<SeamUnderTest>& info) { return std::string(info.param.name); });

// A machine without adapters can only be built as data; the namespace test
// checks the same on a real one.
TEST(SeamContractDouble, AMachineWithoutAdaptersHasNoData) {
    testing::ScriptedSystem system{testing::Machine{}};
    ULONG size = 0;
    EXPECT_EQ(system.GetAdaptersInfo(nullptr, &size), ERROR_NO_DATA);
}

}  // namespace
}  // namespace kelvoran
