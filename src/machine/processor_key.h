// The registry key that describes processor 0 under HKEY_LOCAL_MACHINE: the
// logic opens it, and a system layer without a registry answers for it.
#pragma once

namespace kelvoran {

constexpr const char* kProcessorKeyPath = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

}  // namespace kelvoran
