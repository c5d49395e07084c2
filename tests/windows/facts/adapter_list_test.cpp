#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "double/scripted_system.h"
#include "records/network/adapter_record.h"
#include "windows/facts/adapters.h"

namespace kelvoran {
namespace {

using namespace windows_layer;

using testing::Machine;
using testing::ScriptedAdapter;
using testing::ScriptedSystem;
using Strings = std::vector<std::string>;

Machine MachineWithAdapters(int count) {
    Machine machine;
    for (int i = 0; i < count; ++i) {
        ScriptedAdapter adapter;
        adapter.name = "{adapter-" + std::to_string(i) + "}";
        adapter.description = "eth" + std::to_string(i);
        machine.adapters.push_back(adapter);
    }
    return machine;
}

struct CountCase {
    const char* name;
    int adapters;
    bool listGrows;
    bool allocationFails;
    std::int32_t expected;
    const char* freed;  // what GlobalFree is handed: the block, or null
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class AdapterCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(AdapterCountTest, CountsTheListAndReleasesItsBlockOnce) {
    const CountCase& c = GetParam();
    Machine machine = MachineWithAdapters(c.adapters);
    machine.adapterListGrows = c.listGrows;
    machine.allocationFails = c.allocationFails;
    ScriptedSystem system(machine);

    EXPECT_EQ(GetAdapterNum(WindowsOn(system).self()), c.expected);
    EXPECT_EQ(system.callsOf("GlobalFree"), Strings{c.freed});
}

INSTANTIATE_TEST_SUITE_P(Lists, AdapterCountTest,
                         ::testing::Values(CountCase{"NoAdapters", 0, false, false, 0, "block"},
                                           CountCase{"OneAdapter", 1, false, false, 1, "block"},
                                           CountCase{"ThreeAdapters", 3, false, false, 3, "block"},
                                           CountCase{"ListGrowsBetweenTheTwoCalls", 2, true, false, 0, "block"},
                                           CountCase{"AllocationFails", 3, false, true, 0, "null"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdapterList, AsksForTheSizeThenReadsIntoAZeroFilledBlockOfThatSize) {
    ScriptedSystem system(MachineWithAdapters(3));
    EXPECT_EQ(GetAdapterNum(WindowsOn(system).self()), 3);

    const std::string needed = std::to_string(3 * sizeof(IP_ADAPTER_INFO));
    EXPECT_EQ(system.operations(), (Strings{"GetAdaptersInfo", "GlobalAlloc", "GetAdaptersInfo", "GlobalFree"}));
    const Strings reads = system.callsOf("GetAdaptersInfo");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0], "0x0 size=0");
    EXPECT_NE(reads[1].rfind("0x0 ", 0), 0u) << "the second read must be given the block";
    EXPECT_EQ(reads[1].substr(reads[1].find(" size=")), " size=" + needed);
    EXPECT_EQ(system.callsOf("GlobalAlloc"), Strings{"flags=0x40 bytes=" + needed});
}

}  // namespace
}  // namespace kelvoran
