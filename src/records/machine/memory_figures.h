// Physical memory in KiB: total, available and used.
#pragma once

#include "facts/facts.h"
#include "kelvoran/kelvoran.h"

namespace kelvoran {

// Writes each figure the system gives as an unsigned decimal; used needs
// both. A figure the system does not give leaves its field as it was.
void GetMemoryInfo(Facts& facts, MemoryBuffer& buffer);

}  // namespace kelvoran
