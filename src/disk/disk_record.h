// One drive's model and serial number, from its identify data through the
// disk driver's SMART interface.
#pragma once

#include <cstdint>

#include "disk/identify_layout.h"
#include "frame/system.h"
#include "kelvoran/kelvoran.h"

namespace kelvoran {

// The driver's answer to the identify command: a SENDCMDOUTPARAMS header of
// 16 bytes, then the 512 bytes of identify data in its bBuffer.
struct IdentifyAnswer {
    std::uint8_t bytes[kIdentifyAnswerBytes];
};

// Sends SMART_RCV_DRIVE_DATA with the given identify command to the open
// drive and gives the control call's success.
BOOL SendIdentify(System& system, HANDLE drive, BYTE command, IdentifyAnswer& answer);

// Fills the record's model and serial fields for the drive its number names;
// a drive that does not open or is not identified leaves them untouched.
void GetHardDiskInfo(System& system, DiskRecord& record);

}  // namespace kelvoran
