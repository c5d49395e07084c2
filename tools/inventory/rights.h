// The rights each step of reading a drive takes, which of them this process
// holds, and the note the program gives when drives are missing for want of
// one. Each system's rights and its test of them live in their own file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kelvoran::inventory {

struct DriveRight {
    const char* step;   // "opening a drive"
    const char* needs;  // "write permission on its node"
    bool held = false;
};

// What each step takes, in order, and whether this process holds it.
// `refusal` is DriveRefusal's note on the first drive that did not open
// (empty when every drive opened), from which the system may tell whether
// opening was refused for want of a right.
std::vector<DriveRight> DriveRights(const std::string& refusal);

// "opening a drive takes write permission on its node, the ATA pass-through
// CAP_SYS_RAWIO; the program lacks CAP_SYS_RAWIO": every step with what it
// takes, then the ones missing, or that none is.
std::string RightsNote(const std::vector<DriveRight>& rights);

// The note when no drive opened, from DriveRefusal's note and the rights
// DriveRights gives for it; empty when the system lists no drive, so there
// is nothing to explain.
std::string UnopenedDrivesNote(const std::string& refusal, const std::vector<DriveRight>& rights);

// The note when drives opened but none of them was identified and the
// program lacks a right the identify commands take; empty otherwise. A
// drive identified shows the rights were enough, and a drive may also have
// no texts to give (a virtio disk with no ID).
std::string UnidentifiedDrivesNote(std::size_t drives, const std::vector<DriveRight>& rights);

}  // namespace kelvoran::inventory
