/*
 * Reads, parses and fills in that order, so every FALSE return leaves the caller's structure
 * untouched.
 */
#include "memory/memory_status.h"

#include "memory/meminfo.h"
#include "text_file.h"

namespace kelvoran::linux_layer {

BOOL ReadMemoryStatus(const char* meminfo, LPMEMORYSTATUSEX status) {
    if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX)) {
        return FALSE;
    }
    const auto text = ReadTextFile(meminfo);
    // A file that gave no text and text without usable figures both end as nullopt, sharing one
    // failure path.
    const auto memory = text ? ParseMemInfo(*text) : std::nullopt;
    if (!memory) {
        return FALSE;
    }
    FillMemoryStatus(*memory, *status);
    return TRUE;
}

}  // namespace kelvoran::linux_layer
