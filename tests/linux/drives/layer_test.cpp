// The drive operations on the machine the tests run on, where they can only
// fail: what matters is that each failure has the Windows shape.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "drives/kernel.h"
#include "drives/operations.h"

namespace kelvoran::linux_layer {
namespace {

// A disposition other than OPEN_EXISTING, which is the one the drives accept.
constexpr DWORD kCreateAlways = 2;

// The order of the members matters: drives is built on kernel, so kernel must be constructed first
// and destroyed last.
class MachineDrives : public ::testing::Test {
protected:
    LinuxDriveKernel kernel;
    CallDrives drives{kernel};
};

TEST_F(MachineDrives, RefuseWhatNamesNoDrive) {
    // The first path is well formed but its number is out of reach; the others are not drive paths
    // at all. Both kinds report the same error, as does a null path.
    for (const char* path : {"\\\\.\\PHYSICALDRIVE999999", "\\\\.\\PHYSICALDRIVE-1", "\\\\.\\CDROM0", "/dev/vda", ""}) {
        EXPECT_EQ(drives.Open(path, OPEN_EXISTING), INVALID_HANDLE_VALUE) << path;
        EXPECT_EQ(drives.lastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << path;
    }
    EXPECT_EQ(drives.Open(nullptr, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(drives.lastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(MachineDrives, OpenOnlyExistingDevices) {
    // The expected error holds whether or not the machine has a drive 0, so the test does not
    // depend on its hardware.
    EXPECT_EQ(drives.Open("\\\\.\\PHYSICALDRIVE0", kCreateAlways), INVALID_HANDLE_VALUE);
    EXPECT_EQ(drives.lastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(MachineDrives, RefuseForeignHandles) {
    // The last two are multiples of four and so look like real handles. They must be refused
    // because this object never opened them.
    const std::array<HANDLE, 4> foreign = {nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(std::uintptr_t{4}),
                                           reinterpret_cast<HANDLE>(std::uintptr_t{0x1234})};
    for (const HANDLE handle : foreign) {
        EXPECT_FALSE(drives.Close(handle)) << handle;
        EXPECT_EQ(drives.lastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << handle;

        GETVERSIONINPARAMS version{};
        // Starts nonzero to prove that a failed call resets the count to 0.
        DWORD returned = 99;
        EXPECT_FALSE(
            drives.IoControl(handle, SMART_GET_VERSION, nullptr, 0, &version, sizeof(version), &returned, nullptr))
            << handle;
        EXPECT_EQ(drives.lastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << handle;
        EXPECT_EQ(returned, 0u);
    }
}

TEST_F(MachineDrives, NeedACountOfBytesReturned) {
    GETVERSIONINPARAMS version{};
    // The handle is foreign too, yet the missing count decides the error, so that check has to
    // come before the handle lookup.
    EXPECT_FALSE(drives.IoControl(reinterpret_cast<HANDLE>(std::uintptr_t{4}), SMART_GET_VERSION, nullptr, 0, &version,
                                  sizeof(version), nullptr, nullptr));
    EXPECT_EQ(drives.lastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace kelvoran::linux_layer
