// The Windows types the library's logic is written in. The build picks the
// definitions: the platform's headers on Windows, our own elsewhere. Either
// way, the layouts that cross the disk-driver boundary are pinned here.
#pragma once

#include "win32_api.h"

namespace kelvoran {

static_assert(sizeof(GETVERSIONINPARAMS) == 24, "SMART version answer is 24 bytes");
static_assert(sizeof(IDEREGS) == 8, "IDE register block is 8 bytes");
static_assert(sizeof(SENDCMDINPARAMS) == 33, "SMART command block is 33 bytes");
static_assert(sizeof(SENDCMDOUTPARAMS) == 17, "SMART answer header plus one data byte is 17 bytes");
static_assert(SMART_GET_VERSION == 0x00074080, "SMART version query control code");
static_assert(SMART_RCV_DRIVE_DATA == 0x0007C088, "SMART receive-data control code");
static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(ULONG) == 4, "Windows data model");
static_assert(sizeof(MEMORYSTATUSEX) == 64, "MEMORYSTATUSEX is 64 bytes");

}  // namespace kelvoran
