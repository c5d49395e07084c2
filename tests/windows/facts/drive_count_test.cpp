#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "double/scripted_system.h"
#include "records/disk/disk_record.h"
#include "windows/facts/drives.h"

namespace kelvoran {
namespace {

using namespace windows_layer;

using testing::Machine;
using testing::ScriptedDrive;
using testing::ScriptedSystem;

// The arguments the double records for an open of the given path with the
// mode every drive is opened in: GENERIC_READ | GENERIC_WRITE, shared read
// and write, no security attributes, OPEN_EXISTING (3), flags 0, no template.
std::string ExpectedOpen(const std::string& path) {
    return "\"" + path + "\" access=0xC0000000 share=0x3 security=0x0 disposition=3 flags=0x0 template=0x0";
}

struct PathCase {
    std::int32_t number;
    const char* path;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.path; }

class DrivePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DrivePathTest, PrintsTheNumberAsSignedDecimal) {
    EXPECT_STREQ(DrivePath(GetParam().number).data(), GetParam().path);
}

TEST_P(DrivePathTest, OpenDriveSendsThatPathInReadWriteSharedMode) {
    ScriptedSystem system;
    const OwnedHandle handle = OpenDrive(system, GetParam().number);
    EXPECT_FALSE(handle.valid()) << "the machine has no drives";
    EXPECT_EQ(system.callsOf("CreateFileA"), std::vector<std::string>{ExpectedOpen(GetParam().path)});
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, DrivePathTest,
    ::testing::Values(PathCase{0, R"(\\.\PHYSICALDRIVE0)"}, PathCase{7, R"(\\.\PHYSICALDRIVE7)"},
                      PathCase{19, R"(\\.\PHYSICALDRIVE19)"}, PathCase{20, R"(\\.\PHYSICALDRIVE20)"},
                      PathCase{-1, R"(\\.\PHYSICALDRIVE-1)"},
                      PathCase{std::numeric_limits<std::int32_t>::max(), R"(\\.\PHYSICALDRIVE2147483647)"},
                      PathCase{std::numeric_limits<std::int32_t>::min(), R"(\\.\PHYSICALDRIVE-2147483648)"}));

TEST(OpenDrive, OwnsTheHandleOfADriveThatOpensAndClosesItOnce) {
    Machine machine;
    machine.drives[4] = ScriptedDrive{};
    ScriptedSystem system(std::move(machine));
    {
        const OwnedHandle handle = OpenDrive(system, 4);
        ASSERT_TRUE(handle.valid());
        EXPECT_EQ(system.held().size(), 1u);
    }
    EXPECT_EQ(system.operations(), (std::vector<std::string>{"CreateFileA", "CloseHandle"}));
    EXPECT_TRUE(system.held().empty());
}

struct CountCase {
    const char* name;
    // Drive numbers that exist, and whether each one opens.
    std::vector<std::pair<std::int32_t, bool>> drives;
    std::int32_t expected;
};

Machine MachineWith(const CountCase& c) {
    Machine machine;
    for (const auto& [number, opens] : c.drives) {
        machine.drives[number].opens = opens;
    }
    return machine;
}

std::vector<std::pair<std::int32_t, bool>> DrivesFromTo(std::int32_t first, std::int32_t last) {
    std::vector<std::pair<std::int32_t, bool>> drives;
    for (std::int32_t n = first; n <= last; ++n) {
        drives.emplace_back(n, true);
    }
    return drives;
}

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class HardDiskNumTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(HardDiskNumTest, CountsTheDriveNumbersThatOpen) {
    ScriptedSystem system(MachineWith(GetParam()));
    EXPECT_EQ(GetHardDiskNum(WindowsOn(system).self()), GetParam().expected);
    EXPECT_TRUE(system.held().empty());
}

TEST_P(HardDiskNumTest, TriesNumbersZeroToNineteenInOrderClosingEachAtOnce) {
    ScriptedSystem system(MachineWith(GetParam()));
    GetHardDiskNum(WindowsOn(system).self());

    std::vector<std::string> expected;
    for (std::int32_t n = 0; n < 20; ++n) {
        expected.push_back("CreateFileA " + ExpectedOpen(R"(\\.\PHYSICALDRIVE)" + std::to_string(n)));
        bool opens = false;
        for (const auto& [number, drive] : GetParam().drives) {
            opens = opens || (number == n && drive);
        }
        if (opens) {
            expected.push_back("CloseHandle");
        }
    }
    std::vector<std::string> actual;
    for (const testing::Call& call : system.calls()) {
        actual.push_back(call.operation == "CloseHandle" ? call.operation : call.operation + " " + call.arguments);
    }
    EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, HardDiskNumTest,
    ::testing::Values(CountCase{"NoDrive", {}, 0}, CountCase{"OnlyDriveZero", {{0, true}}, 1},
                      CountCase{"GapIsNotClosedUp", {{0, true}, {2, true}}, 2},
                      CountCase{"DriveThatRefusesToOpenIsNotCounted", {{0, true}, {1, false}, {2, true}}, 2},
                      CountCase{"NoDriveZeroButLaterOnes", {{5, true}, {19, true}}, 2},
                      CountCase{"AllTwenty", DrivesFromTo(0, 19), 20},
                      CountCase{"DrivesPastNineteenAreNeverCounted", DrivesFromTo(0, 25), 20},
                      CountCase{"OnlyDrivesTwentyAndTwentyFive", {{20, true}, {25, true}}, 0},
                      CountCase{"NegativeNumberIsNeverTried", {{-1, true}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvoran
