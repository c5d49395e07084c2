// A host whose std::string is not the library's: it can still include the
// header and call the six C exports, and the records still have the layout
// the library writes. Run, it calls each of them and fails when the memory
// total, which every machine reports, is missing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kelvoran/kelvoran.h"

static_assert(KELVORAN_STRING_EXPORTS == 0, "this host's std::string is refused the string exports");

namespace {

bool IsPositiveNumber(const char* text) {
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value > 0;
}

}  // namespace

int main() {
    MemoryBuffer memory;
    std::memset(&memory, 0, sizeof(memory));
    GetMemoryInfo(&memory);
    if (!IsPositiveNumber(memory.total)) {
        std::fprintf(stderr, "memory total '%s' is not a positive number\n", memory.total);
        return 1;
    }

    ProcessorBuffer processor;
    GetCPUInfo(&processor);

    const int32_t adapters = GetAdapterNum();
    for (int32_t position = 0; position < adapters; ++position) {
        AdapterRecord adapter;
        adapter.position = position;
        GetAdapterInfo(&adapter);
    }

    const int32_t disks = GetHardDiskNum();
    for (int32_t drive = 0; drive < disks; ++drive) {
        DiskRecord disk;
        disk.driveNumber = drive;
        GetHardDiskInfo(&disk);
    }
    std::printf("memory %s KiB, %d adapters, %d disks\n", memory.total, static_cast<int>(adapters),
                static_cast<int>(disks));
    return 0;
}
