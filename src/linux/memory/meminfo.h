// Physical memory as /proc/meminfo gives it, in the MEMORYSTATUSEX form.
// Pure functions of the text read.
#pragma once

#include <optional>
#include <string_view>

#include "frame/win32_types.h"

namespace kelvoran::linux_layer {

// The figures used, in bytes.
struct MemInfo {
    DWORDLONG total = 0;
    DWORDLONG available = 0;
    DWORDLONG swapTotal = 0;
    DWORDLONG swapFree = 0;
};

// None when the text has no MemTotal. Kernels before 3.14 have no
// MemAvailable; MemFree stands in for it there.
std::optional<MemInfo> ParseMemInfo(std::string_view meminfo);

// Fills the figures of a status whose dwLength the caller has set. The page
// file is memory and swap together, as Windows' commit limit counts it. The
// virtual figures describe a 32-bit Windows process's address space and
// have no Linux counterpart; they stay zero.
void FillMemoryStatus(const MemInfo& memory, MEMORYSTATUSEX& status);

}  // namespace kelvoran::linux_layer
