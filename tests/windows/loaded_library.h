// The library as a host program sees it: loaded by file name with
// LoadLibraryA, each export resolved by its name into the public header's
// pointer type.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "kelvoran/kelvoran.h"

namespace kelvoran::host_testing {

inline constexpr const char* kLibraryFile = "Kelvoran.dll";

// Holds one reference to the module for its lifetime.
class LoadedLibrary {
public:
    LoadedLibrary() : module_(::LoadLibraryA(kLibraryFile)) {}
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    ~LoadedLibrary() {
        if (module_ != nullptr) {
            ::FreeLibrary(module_);
        }
    }

    HMODULE module() const { return module_; }

    // Null when the module exports no such name.
    template <typename Function>
    Function Resolve(const char* name) const {
        // GetProcAddress hands out one generic pointer type for every export;
        // the cast through the neutral function type says that on purpose.
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

struct Exports {
    KelvoranGetAdapterInfoFn GetAdapterInfo;
    KelvoranGetAdapterNumFn GetAdapterNum;
    KelvoranGetCPUInfoFn GetCPUInfo;
    KelvoranGetStringFn GetCurUserName;
    KelvoranGetHardDiskInfoFn GetHardDiskInfo;
    KelvoranGetHardDiskNumFn GetHardDiskNum;
    KelvoranGetStringFn GetHostName;
    KelvoranGetStringFn GetIP;
    KelvoranGetMemoryInfoFn GetMemoryInfo;

    bool complete() const {
        return GetAdapterInfo && GetAdapterNum && GetCPUInfo && GetCurUserName && GetHardDiskInfo && GetHardDiskNum &&
               GetHostName && GetIP && GetMemoryInfo;
    }
};

inline Exports ResolveExports(const LoadedLibrary& library) {
    return Exports{
        library.Resolve<KelvoranGetAdapterInfoFn>("GetAdapterInfo"),
        library.Resolve<KelvoranGetAdapterNumFn>("GetAdapterNum"),
        library.Resolve<KelvoranGetCPUInfoFn>("GetCPUInfo"),
        library.Resolve<KelvoranGetStringFn>("GetCurUserName"),
        library.Resolve<KelvoranGetHardDiskInfoFn>("GetHardDiskInfo"),
        library.Resolve<KelvoranGetHardDiskNumFn>("GetHardDiskNum"),
        library.Resolve<KelvoranGetStringFn>("GetHostName"),
        library.Resolve<KelvoranGetStringFn>("GetIP"),
        library.Resolve<KelvoranGetMemoryInfoFn>("GetMemoryInfo"),
    };
}

}  // namespace kelvoran::host_testing
