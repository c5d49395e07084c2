/*
 * Looks up each export by name and stores it in its typed slot. A failed lookup does not stop the
 * rest, so one pass gathers every missing name.
 */
#include "exports.h"

namespace kelvoran::inventory {

namespace {

template <typename Function>
void Resolve(const LoadedLibrary& library, const char* name, Function& slot, std::vector<std::string>& missing) {
    const AnyFunction found = library.Find(name);
    // The slot keeps its null initializer, so missing must be empty before all slots may be
    // called.
    if (found == nullptr) {
        missing.emplace_back(name);
        return;
    }
    // The cast takes its type from the slot alone, so each Resolve call must pair a name with its
    // own slot.
    slot = reinterpret_cast<Function>(found);
}

}  // namespace

ResolvedExports ResolveExports(const LoadedLibrary& library) {
    ResolvedExports resolved;
    Exports& e = resolved.exports;
    std::vector<std::string>& missing = resolved.missing;
    Resolve(library, "GetAdapterInfo", e.GetAdapterInfo, missing);
    Resolve(library, "GetAdapterNum", e.GetAdapterNum, missing);
    Resolve(library, "GetCPUInfo", e.GetCPUInfo, missing);
    Resolve(library, "GetCurUserName", e.GetCurUserName, missing);
    Resolve(library, "GetHardDiskInfo", e.GetHardDiskInfo, missing);
    Resolve(library, "GetHardDiskNum", e.GetHardDiskNum, missing);
    Resolve(library, "GetHostName", e.GetHostName, missing);
    Resolve(library, "GetIP", e.GetIP, missing);
    Resolve(library, "GetMemoryInfo", e.GetMemoryInfo, missing);
    return resolved;
}

}  // namespace kelvoran::inventory
