// What the logic relies on from the system seam, asked of the scripted
// double and of this machine's Linux layer alike, so that the double
// cannot drift from what a real layer does.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "double/scripted_system.h"
#include "host_system.h"

namespace kelvoran {
namespace {

constexpr const char* kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

testing::Machine ScriptedMachine() {
    testing::Machine machine;
    machine.resolver = {{"localhost", {"127.0.0.1"}}};
    return machine;
}

struct SeamUnderTest {
    const char* name;
    std::function<std::unique_ptr<windows_layer::WindowsApi>()> make;
};

// googletest finds this function by its argument's type and prints the name where it would
// otherwise dump the bytes of the structure.
void PrintTo(const SeamUnderTest& seam, std::ostream* out) { *out << seam.name; }

class SeamContract : public ::testing::TestWithParam<SeamUnderTest> {
protected:
    void SetUp() override { system = GetParam().make(); }
    void TearDown() override { system.reset(); }  // the double checks here that all was released
    std::unique_ptr<windows_layer::WindowsApi> system;
};

TEST_P(SeamContract, ProcessorKeyReportsTypeAndSizeAndMoreDataWhenShort) {
    HKEY key = nullptr;
    ASSERT_EQ(system->RegOpenKeyA(HKEY_LOCAL_MACHINE, kProcessorKey, &key), ERROR_SUCCESS);

    char shortBuffer[1];
    DWORD type = REG_NONE;
    DWORD size = sizeof(shortBuffer);
    // One byte cannot hold the name, but the call still reports the type and replaces the size
    // with the one needed. That lets a caller allocate and ask again.
    ASSERT_EQ(system->RegQueryValueExA(key, "ProcessorNameString", nullptr, &type,
                                       reinterpret_cast<LPBYTE>(shortBuffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(type, REG_SZ);
    const DWORD needed = size;
    EXPECT_GT(needed, 1u);

    // Filled with 'x' so that the zero found at the end below must have been written by the call.
    // The size still holds the needed length from the failed query, which is now the true room in
    // the buffer.
    std::string name(needed, 'x');
    type = REG_NONE;
    ASSERT_EQ(system->RegQueryValueExA(key, "ProcessorNameString", nullptr, &type,
                                       reinterpret_cast<LPBYTE>(name.data()), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(name[needed - 1], '\0') << "strings are stored with their terminator";

    DWORD megahertz = 0;
    // The size has to be set again, as it still holds the length of the name and would overstate
    // the four bytes available.
    size = sizeof(megahertz);
    ASSERT_EQ(system->RegQueryValueExA(key, "~MHz", nullptr, &type, reinterpret_cast<LPBYTE>(&megahertz), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(system->RegCloseKey(key), ERROR_SUCCESS);
}

// Missing values and missing keys share one error code. The two missing keys are asked for through
// RegOpenKeyA and RegOpenKeyExA in turn, so both calls are held to the same answer.
TEST_P(SeamContract, UnknownValueNamesAndKeysAreNotFound) {
    HKEY key = nullptr;
    ASSERT_EQ(system->RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProcessorKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    char buffer[64];
    DWORD size = sizeof(buffer);
    EXPECT_EQ(system->RegQueryValueExA(key, "FeatureSet", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(system->RegCloseKey(key), ERROR_SUCCESS);

    HKEY other = nullptr;
    EXPECT_EQ(system->RegOpenKeyA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\99", &other),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(system->RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\NoSuchKey", 0, KEY_READ, &other),
              ERROR_FILE_NOT_FOUND);
}

TEST_P(SeamContract, SocketStartupsAreCountedAndBalancedByCleanups) {
    WSADATA data{};
    ASSERT_EQ(system->WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    ASSERT_EQ(system->WSAStartup(MAKEWORD(2, 2), &data), 0);
    // Two start-ups less one cleanup leave one.
    EXPECT_EQ(system->WSACleanup(), 0);

    // One start-up is still held, so the library still answers.
    const hostent* entry = system->gethostbyname("localhost");
    ASSERT_NE(entry, nullptr);
    // The length is checked before the copy below, which reads four bytes from the first address.
    ASSERT_EQ(entry->h_length, 4);
    in_addr address{};
    // The address list holds plain char pointers, so the bytes are copied and not read through a
    // cast, which would assume a type and an alignment.
    std::memcpy(&address, entry->h_addr_list[0], sizeof(address));
    EXPECT_STREQ(system->inet_ntoa(address), "127.0.0.1");
    EXPECT_EQ(system->WSACleanup(), 0);
}

// The paths cover a drive number that is too high, a negative one, and ordinary file paths in both
// styles. A failure is INVALID_HANDLE_VALUE and not null, so callers have to compare against that
// value.
TEST_P(SeamContract, AFailedOpenGivesTheInvalidHandle) {
    for (const char* path : {"\\\\.\\PHYSICALDRIVE99", "\\\\.\\PHYSICALDRIVE-1", "/etc/hostname", "C:\\boot.ini"}) {
        EXPECT_EQ(system->CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE)
            << path;
    }
}

// The logic hands both name calls a zeroed buffer; so does this test.
TEST_P(SeamContract, NamesThatDoNotFitFailWithTheSizeNeeded) {
    char buffer[256] = {};
    // A size of 1 leaves room for the terminator alone, so a name of any length fails to fit.
    DWORD size = 1;
    ASSERT_FALSE(system->GetComputerNameA(buffer, &size));
    const DWORD computerNeeded = size;
    ASSERT_GT(computerNeeded, 1u);
    // The size needed from the failed call goes back in as the room available. For a name such as
    // "host" that is 5 going in and 4 coming out.
    ASSERT_TRUE(system->GetComputerNameA(buffer, &size));
    EXPECT_EQ(size, computerNeeded - 1) << "the computer name's length leaves out the terminator";
    EXPECT_EQ(std::strlen(buffer), size);

    // Cleared so that no rest of the computer name can lengthen the string measured below.
    std::memset(buffer, 0, sizeof(buffer));
    size = 1;
    ASSERT_FALSE(system->GetUserNameA(buffer, &size));
    const DWORD userNeeded = size;
    ASSERT_TRUE(system->GetUserNameA(buffer, &size));
    // Here the size stays as it was: a user name such as "root" needs 5 and reports 5. Code that
    // treats both name calls alike would be off by one for one of them.
    EXPECT_EQ(size, userNeeded) << "the user name's length counts the terminator";
    EXPECT_EQ(std::strlen(buffer) + 1, size);
}

// The memory call is given the 64-byte structure with its length set; any
// other length is refused and the figures are left as they were.
TEST_P(SeamContract, MemoryStatusTakesOnlyItsOwnLength) {
    MEMORYSTATUSEX status{};
    status.dwLength = 64;
    ASSERT_TRUE(system->GlobalMemoryStatusEx(&status));
    EXPECT_GT(status.ullTotalPhys, 0u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);

    // 63 and 65 are the direct neighbours of the accepted length, so a check for "at least" or "at
    // most" 64 would be caught. Each round uses a freshly zeroed structure, so any figure written
    // despite the refusal shows up as not 0.
    for (const DWORD length : {0u, 32u, 63u, 65u, 128u}) {
        MEMORYSTATUSEX refused{};
        refused.dwLength = length;
        EXPECT_FALSE(system->GlobalMemoryStatusEx(&refused)) << "length " << length;
        EXPECT_EQ(refused.ullTotalPhys, 0u) << "length " << length;
        EXPECT_EQ(refused.ullAvailPhys, 0u) << "length " << length;
    }
}

// Runs every SeamContract test once for each system. The names become part of the test names,
// which googletest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Systems, SeamContract,
    ::testing::Values(SeamUnderTest{"ScriptedDouble",
                                    [] { return std::make_unique<testing::ScriptedSystem>(ScriptedMachine()); }},
                      SeamUnderTest{"LinuxHost", [] { return std::make_unique<HostSystem>(); }}),
    [](const ::testing::TestParamInfo<SeamUnderTest>& info) { return std::string(info.param.name); });

// One start-up and one cleanup bring the count to zero. The next cleanup then fails, and a lookup
// gives null, whereas the contract test above still gets an answer while a start-up is held.
TEST(LinuxHostSockets, ACleanupBeyondTheStartupsFailsAndEndsLookups) {
    HostSystem system;
    WSADATA data{};
    ASSERT_EQ(system.WSAStartup(MAKEWORD(2, 2), &data), 0);
    ASSERT_EQ(system.WSACleanup(), 0);
    EXPECT_EQ(system.WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(system.gethostbyname("localhost"), nullptr);
}

}  // namespace
}  // namespace kelvoran
