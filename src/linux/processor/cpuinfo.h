// Processor 0 as /proc/cpuinfo and cpufreq describe it, turned into the
// four values Windows keeps under its CentralProcessor\0 key. Pure
// functions of the text read; nothing here touches the system.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "frame/win32_types.h"

namespace kelvoran::linux_layer {

// The "key : value" lines of cpuinfo, first occurrence of each key. That is
// processor 0's block on x86, where every block repeats every key; on Arm
// and RISC-V it also picks up the lines the kernel prints once for all
// processors (before the first block or after the last).
// Keys and values are views into the text parsed, which must outlive them.
using CpuInfoFields = std::unordered_map<std::string_view, std::string_view>;
CpuInfoFields ParseCpuInfoFields(std::string_view cpuinfo);

// The cpufreq files of processor 0, as read (kHz), where the kernel has them.
struct CpuFrequencyFiles {
    std::optional<std::string> baseFrequency;
    std::optional<std::string> maxFrequency;
};

struct ProcessorDescription {
    std::string name;        // "ProcessorNameString"
    std::string identifier;  // "Identifier"
    std::string vendor;      // "VendorIdentifier"
    DWORD megahertz = 0;     // "~MHz"; 0 when no source gives a clock rate
};

ProcessorDescription DescribeProcessor(std::string_view cpuinfo, const CpuFrequencyFiles& frequency);

// The text up to and including its last newline: the lines read whole.
std::string_view CompleteLines(std::string_view text);

// How much of cpuinfo, whole lines from its start, describes processor 0 as
// the whole file would: up to the blank line that ends processor 0's record,
// or a later blank line, once every key the description of its
// architecture reads is present. On x86 that is processor 0's record; 32-bit
// Arm prints its MIDR fields once, after the last record. None while the
// lines do not yet; a key absent from the whole file is only known at its
// end.
std::optional<std::size_t> ProcessorZeroExtent(std::string_view lines);

// A kHz figure of cpufreq as whole MHz, rounded to the nearest.
std::optional<DWORD> MegahertzFromKilohertz(std::string_view kilohertz);
// A decimal MHz figure of cpuinfo ("1995.312") rounded to the nearest whole MHz.
std::optional<DWORD> RoundedMegahertz(std::string_view megahertz);

}  // namespace kelvoran::linux_layer
