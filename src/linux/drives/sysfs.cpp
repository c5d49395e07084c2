#include "drives/sysfs.h"

#include "drives/descriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kelvoran::linux_layer {

namespace {

// "0\n" or "1\n".
constexpr std::size_t kHiddenBytes = 8;
constexpr std::size_t kUsualEntries = 16;

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};
using OwnedDirectory = std::unique_ptr<DIR, DirectoryCloser>;

bool IsDotEntry(const char* name) { return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')); }

// The link as the kernel wrote it ("../devices/..."): one system call for
// each entry of the listing, where resolving it would take one a path
// component. An entry that is no link (sysfs laid out the deprecated way)
// names the disk's own directory.
std::string LinkTarget(int directoryFd, const char* directory, const char* name) {
    char target[PATH_MAX];
    const ssize_t length = readlinkat(directoryFd, name, target, sizeof(target));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(target)) {
        return std::string(directory) + "/" + name;
    }
    return std::string(target, static_cast<std::size_t>(length));
}

// The disk's `hidden` attribute reads "1" for the per-controller paths of a
// multipath NVMe namespace. Opened relative to the listing, and read once:
// sysfs writes an attribute whole on the first read.
bool IsHidden(int directoryFd, const char* name) {
    char path[NAME_MAX + sizeof("/hidden")];
    if (std::snprintf(path, sizeof(path), "%s/hidden", name) >= static_cast<int>(sizeof(path))) {
        return false;
    }
    const OwnedDescriptor file(openat(directoryFd, path, O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        return false;
    }
    char hidden[kHiddenBytes];
    ssize_t length;
    do {
        length = read(file.get(), hidden, sizeof(hidden));
    } while (length < 0 && errno == EINTR);
    return length > 0 && hidden[0] == '1';
}

}  // namespace

std::vector<BlockEntry> ReadBlockEntries(const char* directory) {
    std::vector<BlockEntry> entries;
    OwnedDirectory listing(opendir(directory));
    if (!listing) {
        return entries;
    }
    // Room for the usual listing (a few disks and the loop devices), so the
    // table grows at most a few times however many entries there are.
    entries.reserve(kUsualEntries);
    const int directoryFd = dirfd(listing.get());
    while (const dirent* entry = readdir(listing.get())) {
        if (IsDotEntry(entry->d_name)) {
            continue;
        }
        BlockEntry block{entry->d_name, LinkTarget(directoryFd, directory, entry->d_name)};
        // Only a disk the rule would otherwise keep needs its attribute:
        // opening a sysfs attribute costs several system calls' time, and
        // a machine may list dozens of loop devices.
        block.hidden = IsPhysicalDrive(block) && IsHidden(directoryFd, entry->d_name);
        entries.push_back(std::move(block));
    }
    return entries;
}

}  // namespace kelvoran::linux_layer
