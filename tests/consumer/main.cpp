// Calls each of the nine exports once, linked directly against the library,
// and prints one line per export. Exits 1 when a fact that every machine has
// comes back absent.
#include <cstdio>
#include <cstring>
#include <string>

#include "kelvoran/kelvoran.h"
#include "library_file.h"

namespace {

int failures = 0;

void Report(const char* name, const std::string& value, bool required) {
    std::printf("%s %s\n", name, value.c_str());
    if (required && value.empty()) {
        std::printf("absent: %s\n", name);
        ++failures;
    }
}

}  // namespace

int main() {
    Report("library", LoadedLibraryFile(), true);
    Report("GetHostName", GetHostName(), true);
    Report("GetCurUserName", GetCurUserName(), false);
    Report("GetIP", GetIP(), false);

    ProcessorBuffer processor;
    std::memset(&processor, 0, sizeof(processor));
    GetCPUInfo(&processor);
    Report("GetCPUInfo", processor.vendor, true);

    MemoryBuffer memory;
    std::memset(&memory, 0, sizeof(memory));
    GetMemoryInfo(&memory);
    Report("GetMemoryInfo", memory.total, true);

    const int32_t disks = GetHardDiskNum();
    Report("GetHardDiskNum", std::to_string(disks), true);
    // Drive 0 is asked for even when none opened: the call must return.
    DiskRecord disk;
    std::memset(&disk, 0, sizeof(disk));
    GetHardDiskInfo(&disk);
    Report("GetHardDiskInfo", std::string(disk.model) + " " + disk.serial, false);

    const int32_t adapters = GetAdapterNum();
    Report("GetAdapterNum", std::to_string(adapters), true);
    for (int32_t position = 0; position == 0 || position < adapters; ++position) {
        AdapterRecord adapter;
        std::memset(&adapter, 0, sizeof(adapter));
        adapter.position = position;
        GetAdapterInfo(&adapter);
        // Every adapter the system lists has a name.
        Report("GetAdapterInfo", adapter.name, position < adapters);
    }
    return failures == 0 ? 0 : 1;
}
