// The machine's memory figures, read from /proc/meminfo.
#pragma once

#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

constexpr const char* kMemInfoPath = "/proc/meminfo";

// GlobalMemoryStatusEx: FALSE when dwLength is not the structure's size or
// the file at `meminfo` gives no total or no available figure.
BOOL ReadMemoryStatus(const char* meminfo, LPMEMORYSTATUSEX status);

}  // namespace kelvoran::linux_layer
