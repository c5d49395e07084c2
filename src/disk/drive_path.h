// Physical drives by number: the device path, the way a drive is opened, and
// the count of drives that open.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/owned.h"
#include "frame/system.h"

namespace kelvoran {

// Drive numbers 0 to 19 are counted; higher numbers are never tried.
constexpr std::int32_t kCountedDrives = 20;

// The device path of drive n is this prefix followed by n, a signed decimal:
// "\\.\PHYSICALDRIVE<n>". Every layer that answers the path reads it here.
constexpr std::string_view kDrivePathPrefix = "\\\\.\\PHYSICALDRIVE";

// The device path of drive n.
std::array<char, 32> DrivePath(std::int32_t number);

// Opens drive n for reading and writing, shared, as an existing device. The
// handle is invalid when the drive did not open, whatever the reason.
OwnedHandle OpenDrive(System& system, std::int32_t number);

// The number of drive numbers that opened; gaps are not closed up.
std::int32_t GetHardDiskNum(System& system);

}  // namespace kelvoran
