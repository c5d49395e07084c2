#include "records/machine/memory_figures.h"

#include <cinttypes>
#include <cstdint>

#include "records/text_field.h"

namespace kelvoran {

namespace {

void WriteKibibytes(TextField field, std::uint64_t bytes) { BoundedWrite(field, "%" PRIu64, bytes >> 10); }

}  // namespace

void GetMemoryInfo(Facts& facts, MemoryBuffer& buffer) {
    const MemoryFacts memory = facts.Memory();
    if (memory.totalBytes) {
        WriteKibibytes(FieldOf(buffer.total), *memory.totalBytes);
    }
    if (memory.availableBytes) {
        WriteKibibytes(FieldOf(buffer.available), *memory.availableBytes);
    }
    if (memory.totalBytes && memory.availableBytes) {
        // Used is taken in bytes before the shift, so it can differ by one
        // from total - available in KiB. A system reporting more available
        // than total would wrap; that count is reported as none used.
        const std::uint64_t total = *memory.totalBytes;
        const std::uint64_t available = *memory.availableBytes;
        WriteKibibytes(FieldOf(buffer.used), total >= available ? total - available : 0);
    }
}

}  // namespace kelvoran
