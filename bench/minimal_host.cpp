// The least a host does to report the library's inventory: load it by its
// SONAME, resolve the nine exports, call each (the record exports once per
// drive and adapter) and print the texts. kelvoran-inventory's start-up and
// run are compared with this process.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kelvoran/export_list.h"

namespace {

// KELVORAN_EXPORTS applies the given macro to each name and type in its list. The slots here and
// the lookups in main come from that one list, so an export added there gets both. The pointers
// are valid only until dlclose.
struct Exports {
#define KELVORAN_EXPORT_SLOT(name, type) type name = nullptr;
    KELVORAN_EXPORTS(KELVORAN_EXPORT_SLOT)
#undef KELVORAN_EXPORT_SLOT
};

// memset clears padding as well as fields, so Record must be a plain type without constructors or
// owned members.
template <typename Record>
Record Cleared() {
    Record record;
    std::memset(&record, 0, sizeof(record));
    return record;
}

}  // namespace

int main() {
    // RTLD_NOW binds the library's symbols during loading, so an unresolved function fails here
    // and not in the middle of a later call.
    void* library = ::dlopen(KELVORAN_LIBRARY_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    Exports exports;
// #name is the text passed to dlsym, so each listed name must be exactly the exported symbol. The
// first one not found ends the process with status 1.
#define KELVORAN_RESOLVE(name, type)                                           \
    exports.name = reinterpret_cast<type>(::dlsym(library, #name));            \
    if (exports.name == nullptr) {                                             \
        std::fprintf(stderr, "%s lacks %s\n", KELVORAN_LIBRARY_SONAME, #name); \
        return 1;                                                              \
    }
    KELVORAN_EXPORTS(KELVORAN_RESOLVE)
#undef KELVORAN_RESOLVE

    std::printf("%s\n%s\n%s\n", exports.GetHostName().c_str(), exports.GetCurUserName().c_str(),
                exports.GetIP().c_str());
    auto processor = Cleared<ProcessorBuffer>();
    exports.GetCPUInfo(&processor);
    std::printf("%s\n%s\n%s\n%s\n", processor.name, processor.identifier, processor.vendor, processor.summary);
    auto memory = Cleared<MemoryBuffer>();
    exports.GetMemoryInfo(&memory);
    std::printf("%s %s %s\n", memory.total, memory.available, memory.used);
    const int32_t disks = exports.GetHardDiskNum();
    // Drives are asked for by number from 0, so a count of 3 gives calls for 0, 1 and 2. Each call
    // gets a newly cleared record, and no text carries over from the drive before.
    for (int32_t number = 0; number < disks; ++number) {
        auto disk = Cleared<DiskRecord>();
        disk.driveNumber = number;
        exports.GetHardDiskInfo(&disk);
        std::printf("%d %s %s\n", number, disk.model, disk.serial);
    }
    const int32_t adapters = exports.GetAdapterNum();
    for (int32_t position = 0; position < adapters; ++position) {
        auto adapter = Cleared<AdapterRecord>();
        // The position is the record's input and must be set after clearing and before the call.
        adapter.position = position;
        exports.GetAdapterInfo(&adapter);
        std::printf("%d %s %s %s %s %s %s %s\n", position, adapter.name, adapter.description, adapter.hardwareAddress,
                    adapter.ipAddress, adapter.subnetMask, adapter.gateway, adapter.typeLabel);
    }
    ::dlclose(library);
    return 0;
}
