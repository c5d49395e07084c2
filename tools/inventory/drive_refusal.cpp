/*
 * Words the note that both systems' scans share; the disk count appears only beside a refusal.
 */
#include "drive_refusal.h"

namespace kelvoran::inventory {

std::string RefusalNote(std::size_t disks, const std::string& firstRefusal) {
    if (firstRefusal.empty()) {
        return "";
    }
    return "the system lists " + std::to_string(disks) + " whole disk" + (disks == 1 ? "" : "s") + "; " + firstRefusal;
}

}  // namespace kelvoran::inventory
