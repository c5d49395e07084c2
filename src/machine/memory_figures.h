// Physical memory in KiB: total, available and used.
#pragma once

#include "frame/system.h"
#include "kelvoran/kelvoran.h"

namespace kelvoran {

// Writes the three figures as unsigned decimals; when the system cannot
// report them, the buffer is left as the caller had it.
void GetMemoryInfo(System& system, MemoryBuffer& buffer);

}  // namespace kelvoran
