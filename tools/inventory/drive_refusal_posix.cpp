// The whole disks of /sys/block that hardware backs, as the library counts
// them: not loop, zram, device-mapper or md disks (under devices/virtual),
// not CD/DVD drives (sr*), not the hidden path disks of NVMe multipath. Each
// is opened as the library opens it: writable for the caller, opened for
// reading, a block device.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "drive_refusal.h"
#include "drive_refusal_posix.h"

namespace kelvoran::inventory {

namespace {

std::vector<std::string> EntryNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string LinkTarget(const std::string& path) {
    std::error_code error;
    return std::filesystem::read_symlink(path, error).string();
}

bool IsHidden(const std::string& entry) {
    std::ifstream file(entry + "/hidden");
    char flag = '0';
    return file.get(flag) && flag == '1';
}

bool IsWholeHardwareDisk(const std::string& blockFolder, const std::string& name) {
    const std::string entry = blockFolder + "/" + name;
    return !name.starts_with("sr") && LinkTarget(entry).find("/devices/virtual/") == std::string::npos &&
           !IsHidden(entry);
}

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
    const int descriptor = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return std::strerror(errno);
    }
    struct stat status {};
    const bool block = ::fstat(descriptor, &status) == 0 && S_ISBLK(status.st_mode);
    ::close(descriptor);
    return block ? std::string() : "not a block device";
}

}  // namespace

std::string DriveRefusalIn(const std::string& blockFolder, const std::string& deviceFolder) {
    std::size_t disks = 0;
    std::string first;
    for (const std::string& name : EntryNames(blockFolder)) {
        if (!IsWholeHardwareDisk(blockFolder, name)) {
            continue;
        }
        ++disks;
        if (first.empty()) {
            const std::string node = NodeOf(deviceFolder, name);
            if (const std::string reason = Refusal(node); !reason.empty()) {
                first = node + ": " + reason;
            }
        }
    }
    return RefusalNote(disks, first);
}

std::string DriveRefusal() { return DriveRefusalIn("/sys/block", "/dev"); }

}  // namespace kelvoran::inventory
