// Processor 0's registry values and the online processors, read from the
// running kernel (/proc/cpuinfo, cpu0's cpufreq folder in sysfs, sysconf).
#pragma once

#include <cstddef>
#include <vector>

#include "processor/key.h"
#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

// Where the values come from; the running kernel's files unless a test
// gives its own.
struct ProcessorSources {
    const char* cpuinfo = "/proc/cpuinfo";
    // cpu0's cpufreq files are this followed by their names.
    const char* cpufreqPrefix = "/sys/devices/system/cpu/cpu0/cpufreq/";
    // The kernel writes cpuinfo a record at a time, sampling each
    // processor's clock, until a read is filled: a first read of 1 KiB
    // costs it one record, where 2 KiB cost two and 4 KiB four. Processor
    // 0's values are in it on x86 and 64-bit Arm; what is read after that
    // (the values 32-bit Arm prints after the last record) is read a page
    // at a time.
    std::size_t firstRead = 1024;
    std::size_t laterReads = 4096;
};

// The values of HARDWARE\DESCRIPTION\System\CentralProcessor\0: each one
// the files give, and none that they do not. ERROR_SUCCESS, or the error
// for a cpuinfo that cannot be read (ERROR_ACCESS_DENIED when it may not
// be, ERROR_FILE_NOT_FOUND otherwise), which the key's open then fails
// with.
LONG ReadProcessorValues(const ProcessorSources& sources, std::vector<KeyValue>& values);

// How many bytes of cpuinfo were parsed and read for processor 0; for the
// tests of where reading stops.
struct CpuInfoReading {
    std::size_t parsed = 0;
    std::size_t read = 0;
};
CpuInfoReading MeasureCpuInfoReading(const ProcessorSources& sources);

// GetSystemInfo: the online logical processors of the whole machine, not
// the ones this process may run on, as Windows counts them. The other
// fields are left as the caller gave them: nothing reads them.
void FillSystemInfo(SYSTEM_INFO& info);

}  // namespace kelvoran::linux_layer
