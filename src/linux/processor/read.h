// Reads processor 0's description and the online processors from the
// running kernel (/proc/cpuinfo, cpufreq in sysfs, sysconf, uname).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "frame/win32_types.h"
#include "processor/key.h"

namespace kelvoran::linux_layer {

// Processor 0's part of a cpuinfo file: whole lines from its start, as far
// as ProcessorZeroExtent finds, or the whole file; empty when it cannot
// be read.
// The kernel writes records, sampling each processor's clock, until a read
// is filled; an x86 record is 1 to 2 KiB, so a read of 2 KiB has processor
// 0's whole and costs the kernel two records where a page would cost four.
constexpr std::size_t kCpuInfoChunk = 2048;
std::string ReadProcessorZeroText(const char* path, std::size_t chunk);

// The four values of HARDWARE\DESCRIPTION\System\CentralProcessor\0.
std::vector<KeyValue> ReadProcessorValues();

// GetSystemInfo: the online logical processors of the whole machine, not
// the ones this process may run on, as Windows counts them.
void FillSystemInfo(SYSTEM_INFO& info);

}  // namespace kelvoran::linux_layer
