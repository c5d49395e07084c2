#include "disk/drive_path.h"

#include <algorithm>
#include <charconv>

namespace kelvoran {

// The prefix copied and the number written as "%ld" would write it; the
// 32 bytes hold the prefix, a sign, ten digits and the NUL.
std::array<char, 32> DrivePath(std::int32_t number) {
    std::array<char, 32> path{};
    char* const digits = std::copy(kDrivePathPrefix.begin(), kDrivePathPrefix.end(), path.data());
    std::to_chars(digits, path.data() + path.size() - 1, number);
    return path;
}

OwnedHandle OpenDrive(System& system, std::int32_t number) {
    const auto path = DrivePath(number);
    const HANDLE handle = system.CreateFileA(path.data(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    return OwnedHandle(system, handle);
}

std::int32_t GetHardDiskNum(System& system) {
    std::int32_t count = 0;
    for (std::int32_t number = 0; number < kCountedDrives; ++number) {
        if (OpenDrive(system, number).valid()) {
            ++count;
        }
    }
    return count;
}

}  // namespace kelvoran
