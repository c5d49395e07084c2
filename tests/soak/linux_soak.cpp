// Leak soak of libkelvoran.so on this machine's real system layer: each
// export called thousands of times, with the process's descriptors, resident
// memory and heap in use compared before and after.
#include <dirent.h>
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "kelvoran/kelvoran.h"
#include "soak.h"

namespace kelvoran::soak {
namespace {

std::int64_t OpenDescriptors() {
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) {
        return -1;
    }
    std::int64_t count = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    ::closedir(folder);
    // The folder's own descriptor was open while it was read.
    return count - 1;
}

std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long sizePages = 0;
    long long residentPages = 0;
    statm >> sizePages >> residentPages;
    return residentPages * ::sysconf(_SC_PAGESIZE);
}

// Both the arena's chunks and the large blocks malloc maps on their own, so
// a leak of either size shows.
std::int64_t HeapInUse() {
    const struct mallinfo2 figures = ::mallinfo2();
    return static_cast<std::int64_t>(figures.uordblks + figures.hblkhd);
}

std::vector<Gauge> Gauges() {
    return {
        {"descriptors", "", 0, false, OpenDescriptors},
        {"resident", "bytes", 256 * 1024, true, ResidentBytes},
        {"heap in use", "bytes", 4 * 1024, true, HeapInUse},
    };
}

class Library {
public:
    explicit Library(const char* path) : handle_(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }

    bool loaded() const { return handle_ != nullptr; }

    template <typename Function>
    Function Resolve(const char* name) const {
        return reinterpret_cast<Function>(::dlsym(handle_, name));
    }

private:
    void* handle_;
};

// Round counts keep each export's soak to a second or two on this machine:
// the adapter calls go through netlink, the processor call reads
// /proc/cpuinfo, and the drive count walks /sys/block; the others are cheap.
constexpr Rounds kRounds = {.adapterInfo = 5000,
                            .adapterNum = 5000,
                            .cpuInfo = 4000,
                            .userName = 20000,
                            .diskInfo = 20000,
                            .diskNum = 3000,
                            .hostName = 20000,
                            .address = 20000,
                            .memoryInfo = 20000};

}  // namespace
}  // namespace kelvoran::soak

int main(int argc, char** argv) {
    using namespace kelvoran::soak;
    const Library library(KELVORAN_LIBRARY);
    if (!library.loaded()) {
        std::printf("dlopen(%s) failed: %s\n", KELVORAN_LIBRARY, ::dlerror());
        return 1;
    }
    const std::vector<Export> exports = ExportsOf(library, kRounds);
    const std::vector<Gauge> gauges = Gauges();
    if (!AllResolved(exports, library) || !AllReadable(gauges)) {
        return 1;
    }
    return SoakNamed(exports, gauges, argc, argv);
}
