// The layout of the SMART identify exchange, written once for the logic that
// sends it and for every system layer that answers it: the ATA identify
// commands, the identify data's size and string runs, and the sizes of the
// disk driver's messages around it.
#pragma once

#include <cstddef>

#include "frame/win32_types.h"

namespace kelvoran {

constexpr BYTE kIdentifyDevice = 0xEC;        // ATA IDENTIFY DEVICE
constexpr BYTE kIdentifyPacketDevice = 0xA1;  // ATA IDENTIFY PACKET DEVICE

// The version answer's device map bit for a packet device.
constexpr BYTE kAtapiDeviceMapBit = 0x10;

// Identify data: 256 little-endian 16-bit words.
constexpr DWORD kIdentifyDataBytes = 512;
constexpr std::size_t kIdentifyWordCount = kIdentifyDataBytes / 2;

// ATA IDENTIFY DEVICE string runs, word numbers inclusive, two characters a
// word.
constexpr int kSerialFirstWord = 10;  // serial number: words 10-19, 20 characters
constexpr int kSerialLastWord = 19;
constexpr int kModelFirstWord = 27;  // model number: words 27-46, 40 characters
constexpr int kModelLastWord = 46;
constexpr std::size_t kSerialCharacters = 2 * (kSerialLastWord - kSerialFirstWord + 1);
constexpr std::size_t kModelCharacters = 2 * (kModelLastWord - kModelFirstWord + 1);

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

}  // namespace kelvoran
