#include "drive_sysfs.h"

#include <dirent.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

namespace kelvoran::linux_layer {

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};
using OwnedDirectory = std::unique_ptr<DIR, DirectoryCloser>;

bool IsDotEntry(const char* name) { return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')); }

// Resolved rather than read as a link, so the test against the virtual
// device tree holds whatever relative form the kernel gives the link.
std::string ResolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace

std::vector<BlockEntry> ReadBlockEntries(const char* directory) {
    std::vector<BlockEntry> entries;
    OwnedDirectory listing(opendir(directory));
    if (!listing) {
        return entries;
    }
    while (const dirent* entry = readdir(listing.get())) {
        if (IsDotEntry(entry->d_name)) {
            continue;
        }
        const std::string path = std::string(directory) + "/" + entry->d_name;
        entries.push_back(BlockEntry{entry->d_name, ResolvedPath(path)});
    }
    return entries;
}

}  // namespace kelvoran::linux_layer
