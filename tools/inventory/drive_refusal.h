// What the system says when the program has the rights to open drives and
// still none opened, as in a container without access to the disk nodes.
// Each system's look lives in its own file.
#pragma once

#include <cstddef>
#include <string>

namespace kelvoran::inventory {

// "the system lists 1 whole disk; /dev/vda: Operation not permitted": how
// many whole disks the system lists, and the first of them that does not
// open, with the system's reason. Empty when it lists none, or when each one
// opens.
std::string DriveRefusal();

// That note from the count and the first refusal ("/dev/vda: ..."), the
// same on every system; empty when nothing was refused.
std::string RefusalNote(std::size_t disks, const std::string& firstRefusal);

}  // namespace kelvoran::inventory
