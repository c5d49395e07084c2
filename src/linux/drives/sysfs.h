// Reads the block devices the kernel lists in sysfs.
#pragma once

#include <vector>

#include "drives/list.h"

namespace kelvoran::linux_layer {

// Every entry of the directory (normally /sys/block) with where its link
// leads and its `hidden` attribute (false where the attribute cannot be
// read); an unreadable directory gives none.
std::vector<BlockEntry> ReadBlockEntries(const char* directory);

}  // namespace kelvoran::linux_layer
