/*
 * Checks a read-only registry key that is built from a path and a loader for its values. Open
 * turns a root or an already open key plus a subkey path into a handle, Query reads values through
 * that handle, and Close ends it, while openKeys tells how many are still held. The tests cover
 * which paths and access rights open, when the loader runs, and what stale or foreign handles
 * give. A handle that was opened has to be closed for the count to return to zero.
 */
#include "processor/key.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelvoran::linux_layer {
namespace {

// The number goes through uintptr_t so that it has the width of a pointer before it is cast to a
// handle.
const HKEY kCurrentUser = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
// Stands for a handle that no Open gave out. It must be refused as an invalid handle, which is a
// different answer from a valid root that lacks the path.
const HKEY kNeverOpened = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x7777u));
constexpr REGSAM kSetValue = 0x0002;
// Holds read rights together with write rights, so it shows that asking to read as well does not
// save a request that includes writing.
constexpr REGSAM kAllAccess = 0xF003F;

// Each test gets a fresh key and a load count of zero, because googletest builds a new fixture
// object for each one.
class ProcessorKeyRules : public ::testing::Test {
protected:
    ReadOnlyKey key{
        "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", [this](std::vector<KeyValue>& values) {
            ++loads;
            values = {StringValue("Identifier", "x86 Family 6 Model 85 Stepping 4"), DwordValue("~MHz", 1995)};
            return ERROR_SUCCESS;
        }};
    // Declared after key and so initialised after it. The loader captures this and increments the
    // count, so it must not run while the key is being constructed.
    int loads = 0;

    // Uses EXPECT because ASSERT returns without a value and does not compile in a function that
    // returns a handle. The handle starts as null, and the caller has to close it.
    HKEY OpenFull() {
        HKEY opened = nullptr;
        EXPECT_EQ(key.Open(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", KEY_READ, &opened),
                  ERROR_SUCCESS);
        return opened;
    }
};

struct OpenCase {
    const char* what;
    HKEY root;
    const char* subKey;
    REGSAM desired;
    LONG expected;
};

// Takes WithParamInterface and not TestWithParam, since the fixture already derives from
// ::testing::Test and a second copy of that base would be ambiguous.
class OpeningTheKey : public ProcessorKeyRules, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpeningTheKey, FollowsWindowsRules) {
    const OpenCase& c = GetParam();
    HKEY opened = nullptr;
    EXPECT_EQ(key.Open(c.root, c.subKey, c.desired, &opened), c.expected) << c.what;
    if (c.expected == ERROR_SUCCESS) {
        EXPECT_EQ(key.Close(opened), ERROR_SUCCESS);
    }
    // Checked for refused opens too: a failed Open must not leave a key counted as open.
    EXPECT_EQ(key.openKeys(), 0u);
}

// A path that leads elsewhere gives "not found", while a path that exists but is asked for with
// write rights gives "access denied", even for a key that is only on the way. No name generator is
// given, so the tests are numbered and the text in what identifies a failing case.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningTheKey,
    ::testing::Values(
        OpenCase{"case differs", HKEY_LOCAL_MACHINE, "hardware\\description\\SYSTEM\\centralprocessor\\0", KEY_READ,
                 ERROR_SUCCESS},
        OpenCase{"a key on the way", HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION", KEY_READ, ERROR_SUCCESS},
        OpenCase{"the root itself", HKEY_LOCAL_MACHINE, nullptr, KEY_READ, ERROR_SUCCESS},
        OpenCase{"another processor", HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\1",
                 KEY_READ, ERROR_FILE_NOT_FOUND},
        OpenCase{"below the key", HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\x", KEY_READ,
                 ERROR_FILE_NOT_FOUND},
        OpenCase{"another root", kCurrentUser, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", KEY_READ,
                 ERROR_FILE_NOT_FOUND},
        OpenCase{"not a key", kNeverOpened, "0", KEY_READ, ERROR_INVALID_HANDLE},
        OpenCase{"asking to write", HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", kSetValue,
                 ERROR_ACCESS_DENIED},
        OpenCase{"asking for all access", HKEY_LOCAL_MACHINE, "HARDWARE", kAllAccess, ERROR_ACCESS_DENIED}));

TEST_F(ProcessorKeyRules, ASubkeyOpensRelativeToAnOpenKeyOnTheWay) {
    HKEY system = nullptr;
    HKEY processor = nullptr;
    ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System", KEY_READ, &system), ERROR_SUCCESS);
    // The path continues from the handle of System, so the two parts together have to spell the
    // full path of the key.
    ASSERT_EQ(key.Open(system, "CentralProcessor\\0", KEY_READ, &processor), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(key.Query(processor, "~MHz", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    // The values belong to the processor key only.
    EXPECT_EQ(key.Query(system, "~MHz", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.Close(processor), ERROR_SUCCESS);
    EXPECT_EQ(key.Close(system), ERROR_SUCCESS);
}

TEST_F(ProcessorKeyRules, QueriesReportTypeAndSizeAndCheckTheirArguments) {
    const HKEY opened = OpenFull();
    DWORD type = REG_NONE;
    DWORD size = 0;
    // No buffer: only the size, and the value names compare without case.
    EXPECT_EQ(key.Query(opened, "IDENTIFIER", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // The size counts the terminator: the text has 32 characters and sizeof gives 33.
    EXPECT_EQ(size, sizeof("x86 Family 6 Model 85 Stepping 4"));

    char exact[sizeof("x86 Family 6 Model 85 Stepping 4")];
    // The size still holds 33 from the query before, which is exactly the room in the buffer, so
    // an exact fit has to succeed.
    EXPECT_EQ(key.Query(opened, "Identifier", nullptr, nullptr, reinterpret_cast<LPBYTE>(exact), &size), ERROR_SUCCESS);
    EXPECT_STREQ(exact, "x86 Family 6 Model 85 Stepping 4");

    DWORD reserved = 0;
    // The reserved argument must be null; a pointer is refused even though the number behind it is
    // 0.
    EXPECT_EQ(key.Query(opened, "Identifier", &reserved, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER);
    // A buffer without a size is refused, as the call could not know how much fits.
    EXPECT_EQ(key.Query(opened, "Identifier", nullptr, nullptr, reinterpret_cast<LPBYTE>(exact), nullptr),
              ERROR_INVALID_PARAMETER);
    // The key has no default value.
    EXPECT_EQ(key.Query(opened, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.Close(opened), ERROR_SUCCESS);
}

TEST_F(ProcessorKeyRules, AClosedKeyIsNoLongerAKey) {
    const HKEY opened = OpenFull();
    ASSERT_EQ(key.Close(opened), ERROR_SUCCESS);
    DWORD size = 0;
    // A second Close is refused and must not lower the count again.
    EXPECT_EQ(key.Close(opened), ERROR_INVALID_HANDLE);
    EXPECT_EQ(key.Query(opened, "~MHz", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(key.openKeys(), 0u);
}

TEST_F(ProcessorKeyRules, ValuesAreReadOnceWhenTheKeyItselfIsFirstOpened) {
    HKEY onTheWay = nullptr;
    ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION", KEY_READ, &onTheWay), ERROR_SUCCESS);
    // Opening a key on the way needs no values, so the loader has not run yet.
    EXPECT_EQ(loads, 0);
    const HKEY first = OpenFull();
    const HKEY second = OpenFull();
    // The second open uses the values loaded for the first, even though each open is closed
    // separately.
    EXPECT_EQ(loads, 1);
    key.Close(first);
    key.Close(second);
    key.Close(onTheWay);
}

// A key whose source cannot be read is a key Windows does not have: it does
// not open, on any try, while the keys on the way still do.
TEST(ProcessorKey, WhoseValuesCannotBeReadDoesNotOpen) {
    // Captured by reference and declared before the key, so it outlives the loader that increments
    // it.
    int loads = 0;
    ReadOnlyKey key{"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", [&](std::vector<KeyValue>&) {
                        ++loads;
                        return ERROR_ACCESS_DENIED;
                    }};
    HKEY opened = nullptr;
    // The second try shows that a failure is remembered as well: the loader's own error comes back
    // both times, yet the loader ran once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(key.Open(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", KEY_READ, &opened),
                  ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(key.openKeys(), 0u);
    ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, "HARDWARE", KEY_READ, &opened), ERROR_SUCCESS);
    EXPECT_EQ(key.Close(opened), ERROR_SUCCESS);
}

}  // namespace
}  // namespace kelvoran::linux_layer
