#include "windows/facts/memory.h"

namespace kelvoran::windows_layer {

MemoryFacts ReadMemoryFacts(WindowsApi& system) {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!system.GlobalMemoryStatusEx(&status)) {
        return {};
    }
    return MemoryFacts{status.ullTotalPhys, status.ullAvailPhys};
}

}  // namespace kelvoran::windows_layer
