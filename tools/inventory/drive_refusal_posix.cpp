// The whole disks of /sys/block that hardware backs, as the library counts
// them: not loop, zram, device-mapper or md disks (under devices/virtual),
// not CD/DVD drives (sr*), not the hidden path disks of NVMe multipath. Each
// is opened as the library opens it: writable for the caller, opened for
// reading, a block device.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "drive_refusal.h"
#include "drive_refusal_posix.h"

namespace kelvoran::inventory {

namespace {

// Closes the descriptor it was given.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// The folder's entries read with getdents64 into a buffer on the stack:
// opendir would allocate 32 KiB and ask fstat first, and a stream's locale
// costs more to set up than the whole scan.
std::vector<std::string> EntryNames(const std::string& path) {
    std::vector<std::string> names;
    const Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        return names;
    }
    alignas(dirent64) std::array<char, 4096> buffer;
    ssize_t length = 0;
    while ((length = ::getdents64(folder.get(), buffer.data(), buffer.size())) > 0) {
        for (ssize_t at = 0; at < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            if (entry->d_name[0] != '.') {
                names.emplace_back(entry->d_name);
            }
            at += entry->d_reclen;
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Only the path disks of NVMe multipath (nvmeXcYnZ) are ever hidden, so the
// flag is read for NVMe disks alone.
bool IsHidden(const std::string& blockFolder, const std::string& name) {
    if (!name.starts_with("nvme")) {
        return false;
    }
    const Descriptor hidden(::open((blockFolder + "/" + name + "/hidden").c_str(), O_RDONLY | O_CLOEXEC));
    if (hidden.get() < 0) {
        return false;
    }
    char flag = '0';
    return ::read(hidden.get(), &flag, 1) == 1 && flag == '1';
}

// The disks no hardware backs are those the kernel files under
// devices/virtual/block: one folder listing rather than a link read for
// each disk.
bool IsWholeHardwareDisk(const std::string& blockFolder, const std::vector<std::string>& virtualDisks,
                         const std::string& name) {
    return !name.starts_with("sr") && !std::binary_search(virtualDisks.begin(), virtualDisks.end(), name) &&
           !IsHidden(blockFolder, name);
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
    const Descriptor drive(::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (drive.get() < 0) {
        return std::strerror(errno);
    }
    struct stat status {};
    const bool block = ::fstat(drive.get(), &status) == 0 && S_ISBLK(status.st_mode);
    return block ? std::string() : "not a block device";
}

}  // namespace

std::string DriveRefusalIn(const std::string& blockFolder, const std::string& virtualBlockFolder,
                           const std::string& deviceFolder) {
    const std::vector<std::string> virtualDisks = EntryNames(virtualBlockFolder);
    std::size_t disks = 0;
    std::string first;
    for (const std::string& name : EntryNames(blockFolder)) {
        if (!IsWholeHardwareDisk(blockFolder, virtualDisks, name)) {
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

std::string DriveRefusal() { return DriveRefusalIn("/sys/block", "/sys/devices/virtual/block", "/dev"); }

}  // namespace kelvoran::inventory
