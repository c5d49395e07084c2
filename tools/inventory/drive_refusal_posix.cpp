// The physical drives as the library numbers them, from the library's own
// listing (kelvoran_drive_listing): whole disks that hardware backs, not
// CD/DVD drives, hidden NVMe path disks or a card's boot, RPMB and
// general-purpose areas. Each is opened as the library opens it: writable
// for the caller, opened for reading, a block device.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "drive_refusal.h"
#include "drive_refusal_posix.h"
#include "drives/descriptor.h"
#include "drives/list.h"

namespace kelvoran::inventory {

namespace {

// "cciss!c0d0" is the node cciss/c0d0.
std::string NodeOf(const std::string& deviceFolder, std::string name) {
    std::replace(name.begin(), name.end(), '!', '/');
    return deviceFolder + "/" + name;
}

// Empty when the node opens as the library opens it.
std::string Refusal(const std::string& node) {
    if (::faccessat(AT_FDCWD, node.c_str(), W_OK, AT_EACCESS) != 0) {
        return std::strerror(errno);
    }
    const linux_layer::OwnedDescriptor drive(::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!drive.valid()) {
        return std::strerror(errno);
    }
    struct stat status {};
    const bool block = ::fstat(drive.get(), &status) == 0 && S_ISBLK(status.st_mode);
    return block ? std::string() : "not a block device";
}

}  // namespace

std::string DriveRefusalIn(const std::string& blockFolder, const std::string& deviceFolder) {
    const std::vector<linux_layer::BlockEntry> drives = linux_layer::ListPhysicalDrives(blockFolder.c_str());
    std::string first;
    for (const linux_layer::BlockEntry& drive : drives) {
        const std::string node = NodeOf(deviceFolder, drive.name);
        if (std::string reason = Refusal(node); !reason.empty()) {
            first = node + ": " + reason;
            break;
        }
    }
    return RefusalNote(drives.size(), first);
}

std::string DriveRefusal() { return DriveRefusalIn("/sys/block", "/dev"); }

}  // namespace kelvoran::inventory
