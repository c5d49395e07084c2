// Processor 0 and the online processors, read from the running kernel
// (/proc/cpuinfo, cpu0's cpufreq folder in sysfs, sysconf).
#pragma once

#include <cstddef>

#include "facts/facts.h"

namespace kelvoran::linux_layer {

// Where the facts come from; the running kernel's files unless a test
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

// Processor 0's name, identifier and vendor from one pass over cpuinfo, as
// far as they need; its clock; and the machine's online logical processors
// (not the ones this process may run on). Each value the sources do not
// give is missing, a cpuinfo that cannot be read giving none of its own,
// except the clock, which reads 0 when no source gives it.
ProcessorFacts ReadProcessorFacts(const ProcessorSources& sources = {});

// How many bytes of cpuinfo were parsed and read for processor 0; for the
// tests of where reading stops.
struct CpuInfoReading {
    std::size_t parsed = 0;
    std::size_t read = 0;
};
CpuInfoReading MeasureCpuInfoReading(const ProcessorSources& sources);

}  // namespace kelvoran::linux_layer
