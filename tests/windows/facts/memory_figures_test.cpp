#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "double/scripted_system.h"
#include "records/machine/memory_figures.h"
#include "support/guarded_record.h"
#include "support/record_layout.h"

namespace kelvoran {
namespace {

using namespace windows_layer;

using testing::FieldSpan;
using testing::Guarded;
using testing::Machine;
using testing::ScriptedSystem;

constexpr FieldSpan kTotal = testing::layout::memory::kTotal;
constexpr FieldSpan kAvailable = testing::layout::memory::kAvailable;
constexpr FieldSpan kUsed = testing::layout::memory::kUsed;

constexpr DWORDLONG kKiB = 1024;
constexpr DWORDLONG kGiB = kKiB * kKiB * kKiB;

struct MemoryCase {
    const char* name;
    DWORDLONG totalBytes;
    DWORDLONG availableBytes;
    const char* total;
    const char* available;
    const char* used;
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class MemoryFiguresTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryFiguresTest, WritesTotalAvailableAndUsedInKiB) {
    const MemoryCase& c = GetParam();
    Machine machine;
    machine.totalPhys = c.totalBytes;
    machine.availPhys = c.availableBytes;
    Guarded<MemoryBuffer> guarded;
    ScriptedSystem system(machine);

    GetMemoryInfo(WindowsOn(system).self(), guarded.record());

    EXPECT_EQ(guarded.Text(kTotal), c.total);
    EXPECT_EQ(guarded.Text(kAvailable), c.available);
    EXPECT_EQ(guarded.Text(kUsed), c.used);
    EXPECT_TRUE(guarded.GuardsIntact());
    EXPECT_EQ(system.callsOf("GlobalMemoryStatusEx"), std::vector<std::string>{"length=64"});
}

INSTANTIATE_TEST_SUITE_P(
    Figures, MemoryFiguresTest,
    ::testing::Values(
        // Used is taken in bytes before the shift: 2048 - 1023 = 1025 bytes.
        MemoryCase{"UsedRoundedInBytes", 2 * kKiB, kKiB - 1, "2", "0", "1"},
        MemoryCase{"AllAvailable", 8 * kGiB, 8 * kGiB, "8388608", "8388608", "0"},
        MemoryCase{"NoneAvailable", 3 * kGiB + 512, 0, "3145728", "0", "3145728"},
        MemoryCase{"AboveFourGiBPrintsItsRealSize", 24 * kGiB, 3 * kGiB, "25165824", "3145728", "22020096"},
        MemoryCase{"BeyondSignedThirtyTwoBitKiB", 2048 * kGiB, 1024 * kGiB, "2147483648", "1073741824", "1073741824"},
        MemoryCase{"MoreAvailableThanTotalIsNoneUsed", 1 * kGiB, 2 * kGiB, "1048576", "2097152", "0"},
        MemoryCase{"Nothing", 0, 0, "0", "0", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryFigures, FailedStatusLeavesTheBufferUntouched) {
    Machine machine;
    machine.memoryStatusFails = true;
    Guarded<MemoryBuffer> guarded;
    ScriptedSystem system(machine);

    GetMemoryInfo(WindowsOn(system).self(), guarded.record());

    guarded.ExpectUntouched();
}

}  // namespace
}  // namespace kelvoran
