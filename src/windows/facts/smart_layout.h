// The layout of the SMART identify exchange with the disk driver: the ATA
// identify commands, the device map bit, and the sizes of the driver's
// messages around the identify data.
#pragma once

#include <cstddef>

#include "records/disk/identify_text.h"
#include "windows/api/win32_types.h"

namespace kelvoran::windows_layer {

constexpr BYTE kIdentifyDevice = 0xEC;        // ATA IDENTIFY DEVICE
constexpr BYTE kIdentifyPacketDevice = 0xA1;  // ATA IDENTIFY PACKET DEVICE

// The version answer's device map bit for a packet device.
constexpr BYTE kAtapiDeviceMapBit = 0x10;

// SMART_GET_VERSION answers with one GETVERSIONINPARAMS.
constexpr DWORD kVersionAnswerBytes = sizeof(GETVERSIONINPARAMS);
// SMART_RCV_DRIVE_DATA takes the command block without its one-byte data
// area, and answers with a SENDCMDOUTPARAMS header followed by the identify
// data in its bBuffer.
constexpr DWORD kSmartCommandBytes = sizeof(SENDCMDINPARAMS) - 1;
constexpr DWORD kIdentifyAnswerHeaderBytes = sizeof(SENDCMDOUTPARAMS) - 1;
constexpr DWORD kIdentifyAnswerBytes = kIdentifyAnswerHeaderBytes + kIdentifyDataBytes;

static_assert(kSmartCommandBytes == 32, "the identify command is sent as 32 bytes");
static_assert(kIdentifyAnswerBytes == 528, "the identify answer is 528 bytes");

}  // namespace kelvoran::windows_layer
