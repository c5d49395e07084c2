// Physical drives through the Windows disk driver: the device path, the way
// a drive is opened, and its identify data through the SMART interface.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "facts/facts.h"
#include "windows/api/owned.h"
#include "windows/facts/smart_layout.h"

namespace kelvoran::windows_layer {

// The device path of drive n is this prefix followed by n, a signed decimal:
// "\\.\PHYSICALDRIVE<n>".
constexpr std::string_view kDrivePathPrefix = "\\\\.\\PHYSICALDRIVE";

// The device path of drive n.
std::array<char, 32> DrivePath(std::int32_t number);

// Opens drive n for reading and writing, shared, as an existing device. The
// handle is invalid when the drive did not open, whatever the reason.
OwnedHandle OpenDrive(WindowsApi& system, std::int32_t number);

// Whether drive n opens; the handle is closed at once.
bool DriveOpens(WindowsApi& system, std::int32_t number);

// The driver's answer to the identify command: a SENDCMDOUTPARAMS header of
// 16 bytes, then the 512 bytes of identify data in its bBuffer.
struct IdentifyAnswer {
    std::uint8_t bytes[kIdentifyAnswerBytes];
};

// Sends SMART_RCV_DRIVE_DATA with the given identify command to the open
// drive and gives the control call's success.
BOOL SendIdentify(WindowsApi& system, HANDLE drive, BYTE command, IdentifyAnswer& answer);

// Drive n's identify data, from the SMART version query and the identify
// command it selects; nothing when the drive does not open, offers no SMART
// interface or does not answer. The drive is closed before this returns.
DriveIdentity IdentifyDrive(WindowsApi& system, std::int32_t number);

}  // namespace kelvoran::windows_layer
