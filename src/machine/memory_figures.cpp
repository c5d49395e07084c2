#include "machine/memory_figures.h"

#include <cinttypes>
#include <cstdint>

#include "frame/text_field.h"

namespace kelvoran {

void GetMemoryInfo(System& system, MemoryBuffer& buffer) {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!system.GlobalMemoryStatusEx(&status)) {
        return;
    }
    const std::uint64_t total = status.ullTotalPhys;
    const std::uint64_t available = status.ullAvailPhys;
    // Used is taken in bytes before the shift, so it can differ by one from
    // total - available in KiB. A system reporting more available than total
    // would wrap; that count is reported as none used.
    const std::uint64_t used = total >= available ? total - available : 0;
    BoundedWrite(FieldOf(buffer.total), "%" PRIu64, total >> 10);
    BoundedWrite(FieldOf(buffer.available), "%" PRIu64, available >> 10);
    BoundedWrite(FieldOf(buffer.used), "%" PRIu64, used >> 10);
}

}  // namespace kelvoran
