#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "double/scripted_system.h"
#include "records/identity/names.h"

namespace kelvoran {
namespace {

using testing::Machine;
using testing::ScriptedSystem;

// One of the two names: where the machine keeps it, how the library reads
// it, and the system call behind it.
struct NameSource {
    const char* name;
    std::optional<std::string> Machine::*stored;
    std::string (*read)(Facts&);
    const char* operation;
};

const NameSource kComputerName{"ComputerName", &Machine::computerName, &GetHostName, "GetComputerNameA"};
const NameSource kUserName{"UserName", &Machine::userName, &GetCurUserName, "GetUserNameA"};

struct NameCase {
    const char* name;
    std::optional<std::string> stored;  // none: the call fails
    std::string expected;
};

void PrintTo(const NameSource& s, std::ostream* out) { *out << s.name; }
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class NamesTest : public ::testing::TestWithParam<std::tuple<NameSource, NameCase>> {};

TEST_P(NamesTest, ReturnsTheNameAsTheSystemGivesItOrEmpty) {
    const auto& [source, c] = GetParam();
    Machine machine;
    machine.*source.stored = c.stored;
    ScriptedSystem system(machine);

    EXPECT_EQ(source.read(WindowsOn(system).self()), c.expected);
    EXPECT_EQ(system.callsOf(source.operation), std::vector<std::string>{"size=256"});
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamesTest,
    ::testing::Combine(::testing::Values(kComputerName, kUserName),
                       ::testing::Values(NameCase{"AsGiven", std::string("VM"), "VM"},
                                         NameCase{"KeepsCaseAndBlanks", std::string("Dev Box-7"), "Dev Box-7"},
                                         NameCase{"LongestThatFits", std::string(255, 'n'), std::string(255, 'n')},
                                         NameCase{"NoRoomForTerminator", std::string(256, 'n'), ""},
                                         NameCase{"CallFails", std::nullopt, ""})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

class NamesRepeatTest : public ::testing::TestWithParam<NameSource> {};

TEST_P(NamesRepeatTest, TwoCallsReturnEqualNames) {
    ScriptedSystem system;
    const std::string first = GetParam().read(WindowsOn(system).self());
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(GetParam().read(WindowsOn(system).self()), first);
}

INSTANTIATE_TEST_SUITE_P(Names, NamesRepeatTest, ::testing::Values(kComputerName, kUserName),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvoran
