// Physical memory through the system's memory status.
#pragma once

#include "facts/facts.h"
#include "windows/api/windows_api.h"

namespace kelvoran::windows_layer {

// Total and available physical memory, both or neither.
MemoryFacts ReadMemoryFacts(WindowsApi& system);

}  // namespace kelvoran::windows_layer
