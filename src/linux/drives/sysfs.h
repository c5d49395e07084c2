// Reads the block devices the kernel lists in sysfs.
#pragma once

#include <vector>

#include "drives/list.h"

namespace kelvoran::linux_layer {

// Every entry of the directory (normally /sys/block) with where its link
// leads and, for the disks IsPhysicalDrive would otherwise keep, its
// `hidden` attribute (false where it is not read or cannot be); an
// unreadable directory gives none.
std::vector<BlockEntry> ReadBlockEntries(const char* directory);

}  // namespace kelvoran::linux_layer
