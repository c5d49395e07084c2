// The nine exports, each resolved by its name into the public header's
// pointer type.
#pragma once

#include <string>
#include <vector>

#include "kelvoran/kelvoran.h"
#include "library.h"

namespace kelvoran::inventory {

struct Exports {
    KelvoranGetAdapterInfoFn GetAdapterInfo = nullptr;
    KelvoranGetAdapterNumFn GetAdapterNum = nullptr;
    KelvoranGetCPUInfoFn GetCPUInfo = nullptr;
    KelvoranGetStringFn GetCurUserName = nullptr;
    KelvoranGetHardDiskInfoFn GetHardDiskInfo = nullptr;
    KelvoranGetHardDiskNumFn GetHardDiskNum = nullptr;
    KelvoranGetStringFn GetHostName = nullptr;
    KelvoranGetStringFn GetIP = nullptr;
    KelvoranGetMemoryInfoFn GetMemoryInfo = nullptr;
};

struct ResolvedExports {
    Exports exports;
    std::vector<std::string> missing;  // names the library does not export
};

ResolvedExports ResolveExports(const LoadedLibrary& library);

}  // namespace kelvoran::inventory
