// Physical memory as /proc/meminfo gives it, in the MEMORYSTATUSEX form.
// Pure functions of the text read.
#pragma once

#include <optional>
#include <string_view>

#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

// The figures used, in bytes.
struct MemInfo {
    DWORDLONG total = 0;
    DWORDLONG available = 0;
};

// None when the text has no readable MemTotal, or neither a readable
// MemAvailable nor MemFree: kernels before 3.14 have no MemAvailable, and
// MemFree stands in for it there.
std::optional<MemInfo> ParseMemInfo(std::string_view meminfo);

// Fills the physical figures of a status whose dwLength the caller has
// set. The other figures are left as the caller gave them: nothing reads
// them.
void FillMemoryStatus(const MemInfo& memory, MEMORYSTATUSEX& status);

}  // namespace kelvoran::linux_layer
