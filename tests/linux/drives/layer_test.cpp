// The drive operations on the machine the tests run on, where they can only
// fail: what matters is that each failure has the Windows shape.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "drives/errors.h"
#include "drives/operations.h"

namespace kelvoran::linux_layer {
namespace {

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kCreateAlways = 2;

HANDLE Open(const char* path, DWORD disposition = OPEN_EXISTING) {
    SetLastDriveError(0);
    return CreateDriveFile(path, kReadWrite, kShareReadWrite, nullptr, disposition, 0, nullptr);
}

TEST(CreateDriveFile, RefusesWhatNamesNoDrive) {
    for (const char* path : {"\\\\.\\PHYSICALDRIVE999999", "\\\\.\\PHYSICALDRIVE-1", "\\\\.\\CDROM0", "/dev/vda", ""}) {
        EXPECT_EQ(Open(path), INVALID_HANDLE_VALUE) << path;
        EXPECT_EQ(LastDriveError(), kErrorFileNotFound) << path;
    }
    EXPECT_EQ(Open(nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(LastDriveError(), kErrorFileNotFound);
}

TEST(CreateDriveFile, OpensOnlyExistingDevices) {
    EXPECT_EQ(Open("\\\\.\\PHYSICALDRIVE0", kCreateAlways), INVALID_HANDLE_VALUE);
    EXPECT_EQ(LastDriveError(), kErrorInvalidParameter);
}

TEST(DriveHandles, ForeignHandlesAreRefused) {
    const std::array<HANDLE, 4> foreign = {nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(std::uintptr_t{4}),
                                           reinterpret_cast<HANDLE>(std::uintptr_t{0x1234})};
    for (const HANDLE handle : foreign) {
        SetLastDriveError(0);
        EXPECT_FALSE(CloseDriveHandle(handle)) << handle;
        EXPECT_EQ(LastDriveError(), kErrorInvalidHandle) << handle;

        GETVERSIONINPARAMS version{};
        DWORD returned = 99;
        SetLastDriveError(0);
        EXPECT_FALSE(
            DriveIoControl(handle, SMART_GET_VERSION, nullptr, 0, &version, sizeof(version), &returned, nullptr))
            << handle;
        EXPECT_EQ(LastDriveError(), kErrorInvalidHandle) << handle;
        EXPECT_EQ(returned, 0u);
    }
}

TEST(DriveIoControl, NeedsACountOfBytesReturned) {
    GETVERSIONINPARAMS version{};
    SetLastDriveError(0);
    EXPECT_FALSE(DriveIoControl(reinterpret_cast<HANDLE>(std::uintptr_t{4}), SMART_GET_VERSION, nullptr, 0, &version,
                                sizeof(version), nullptr, nullptr));
    EXPECT_EQ(LastDriveError(), kErrorInvalidParameter);
}

}  // namespace
}  // namespace kelvoran::linux_layer
