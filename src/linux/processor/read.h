// Reads processor 0's description and the online processors from the
// running kernel (/proc/cpuinfo, cpufreq in sysfs, sysconf, uname).
#pragma once

#include <vector>

#include "frame/win32_types.h"
#include "processor/key.h"

namespace kelvoran::linux_layer {

// The four values of HARDWARE\DESCRIPTION\System\CentralProcessor\0.
std::vector<KeyValue> ReadProcessorValues();

// GetSystemInfo: the online logical processors of the whole machine, not
// the ones this process may run on, as Windows counts them.
void FillSystemInfo(SYSTEM_INFO& info);

}  // namespace kelvoran::linux_layer
