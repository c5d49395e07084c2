// Physical memory as /proc/meminfo gives it.
#pragma once

#include <string_view>

#include "facts/facts.h"

namespace kelvoran::linux_layer {

constexpr const char* kMemInfoPath = "/proc/meminfo";

// MemTotal and MemAvailable in bytes, each missing when the text gives no
// readable figure for it. Kernels before 3.14 have no MemAvailable; MemFree
// stands in for it there. Pure: a function of the text alone.
MemoryFacts ParseMemInfo(std::string_view meminfo);

// The figures of the file at `meminfo`; both missing when it cannot be
// read.
MemoryFacts ReadMemoryFacts(const char* meminfo = kMemInfoPath);

}  // namespace kelvoran::linux_layer
