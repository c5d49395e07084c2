// The nine exports of the library: each name with the public header's
// pointer type for it. Code that needs every export expands
// KELVORAN_EXPORTS with a macro of its own; the build reads the names from
// the lines below to write the Windows module-definition file and the Linux
// linker version script, so each entry stays on a line of its own in the
// form "X(Name, PointerType)".
#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>

#include "kelvoran/kelvoran.h"

// clang-format off
#define KELVORAN_EXPORTS(X) \
    X(GetAdapterInfo, KelvoranGetAdapterInfoFn) \
    X(GetAdapterNum, KelvoranGetAdapterNumFn) \
    X(GetCPUInfo, KelvoranGetCPUInfoFn) \
    X(GetCurUserName, KelvoranGetStringFn) \
    X(GetHardDiskInfo, KelvoranGetHardDiskInfoFn) \
    X(GetHardDiskNum, KelvoranGetHardDiskNumFn) \
    X(GetHostName, KelvoranGetStringFn) \
    X(GetIP, KelvoranGetStringFn) \
    X(GetMemoryInfo, KelvoranGetMemoryInfoFn)
// clang-format on

namespace kelvoran {

#define KELVORAN_EXPORT_NAME(name, type) #name,
inline constexpr const char* kExportNames[] = {KELVORAN_EXPORTS(KELVORAN_EXPORT_NAME)};
#undef KELVORAN_EXPORT_NAME

inline constexpr std::size_t kExportCount = std::size(kExportNames);

// Each pointer type is the type of the declared function, calling
// convention included.
#define KELVORAN_EXPORT_TYPE_MATCHES(name, type) \
    static_assert(std::is_same_v<type, decltype(&::name)>, #name " has the type " #type);
KELVORAN_EXPORTS(KELVORAN_EXPORT_TYPE_MATCHES)
#undef KELVORAN_EXPORT_TYPE_MATCHES

}  // namespace kelvoran
