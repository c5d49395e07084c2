// Reads the machine's memory figures from /proc/meminfo.
#pragma once

#include "frame/win32_types.h"

namespace kelvoran::linux_layer {

// GlobalMemoryStatusEx: FALSE when dwLength is not the structure's size or
// the kernel's figures cannot be read.
BOOL ReadMemoryStatus(LPMEMORYSTATUSEX status);

}  // namespace kelvoran::linux_layer
