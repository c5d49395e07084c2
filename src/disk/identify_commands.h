// The two ATA identify commands, as the logic sends them and as the system
// layers recognise them in a SMART_RCV_DRIVE_DATA request.
#pragma once

#include "frame/win32_types.h"

namespace kelvoran {

constexpr BYTE kIdentifyDevice = 0xEC;        // ATA IDENTIFY DEVICE
constexpr BYTE kIdentifyPacketDevice = 0xA1;  // ATA IDENTIFY PACKET DEVICE

}  // namespace kelvoran
