#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "double/scripted_system.h"
#include "records/identity/host_address.h"

namespace kelvoran {
namespace {

using namespace windows_layer;

using testing::Machine;
using testing::ScriptedSystem;
using Strings = std::vector<std::string>;

const Strings kStartsLooksUpAndCleansUp = {"GetComputerNameA", "WSAStartup", "gethostbyname", "WSACleanup"};
const Strings kFindsAnAddress = {"GetComputerNameA", "WSAStartup", "gethostbyname", "inet_ntoa", "WSACleanup"};

struct AddressCase {
    const char* name;
    std::optional<std::string> computerName;  // none: the name call fails
    std::map<std::string, Strings> resolver;
    bool startupFails;
    std::string expected;
    Strings operations;  // in order
    const char* lookedUp;
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

class HostAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(HostAddressTest, ReturnsTheFirstAddressOfTheComputerNameOrEmpty) {
    const AddressCase& c = GetParam();
    Machine machine;
    machine.computerName = c.computerName;
    machine.resolver = c.resolver;
    machine.socketStartupFails = c.startupFails;
    ScriptedSystem system(machine);

    EXPECT_EQ(GetIP(WindowsOn(system).self()), c.expected);

    EXPECT_EQ(system.operations(), c.operations);
    EXPECT_EQ(system.callsOf("WSAStartup"), Strings{"0x202"});
    EXPECT_EQ(system.callsOf("gethostbyname"), c.lookedUp ? Strings{c.lookedUp} : Strings{});
    // The double also fails the test for a start-up that outlives the call.
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, HostAddressTest,
    ::testing::Values(
        AddressCase{"FirstOfSeveral",
                    std::string("TESTHOST"),
                    {{"TESTHOST", {"192.0.2.10", "198.18.0.1", "192.0.2.11"}}},
                    false,
                    "192.0.2.10",
                    kFindsAnAddress,
                    "\"TESTHOST\""},
        AddressCase{"StartupRefusedNeedsNoCleanup",
                    std::string("TESTHOST"),
                    {{"TESTHOST", {"192.0.2.10"}}},
                    true,
                    "",
                    {"GetComputerNameA", "WSAStartup"},
                    nullptr},
        AddressCase{
            "NameDoesNotResolve", std::string("TESTHOST"), {}, false, "", kStartsLooksUpAndCleansUp, "\"TESTHOST\""},
        AddressCase{"EntryWithoutAddress",
                    std::string("TESTHOST"),
                    {{"TESTHOST", {}}},
                    false,
                    "",
                    kStartsLooksUpAndCleansUp,
                    "\"TESTHOST\""},
        AddressCase{"EmptyNameIsStillLookedUp",
                    std::nullopt,
                    {{"", {"127.0.0.1"}}},
                    false,
                    "127.0.0.1",
                    kFindsAnAddress,
                    "\"\""},
        AddressCase{"EmptyNameThatDoesNotResolve", std::nullopt, {}, false, "", kStartsLooksUpAndCleansUp, "\"\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvoran
