// Leak soak of libkelvoran.so on this machine's real system layer: each
// export called thousands of times, with the process's descriptors, resident
// memory and heap in use compared before and after.
#include <dirent.h>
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

// Round counts keep each export's soak to a second or two on this machine:
// the adapter calls go through netlink, the processor call reads
// /proc/cpuinfo, and the drive count walks /sys/block; the others are cheap.
constexpr Rounds kRounds = {.GetAdapterInfo = 5000,
                            .GetAdapterNum = 5000,
                            .GetCPUInfo = 4000,
                            .GetCurUserName = 20000,
                            .GetHardDiskInfo = 20000,
                            .GetHardDiskNum = 3000,
                            .GetHostName = 20000,
                            .GetIP = 20000,
                            .GetMemoryInfo = 20000};

}  // namespace
}  // namespace kelvoran::soak

int main(int argc, char** argv) {
    using namespace kelvoran::soak;
    return SoakLibrary(KELVORAN_LIBRARY, kRounds, Gauges(), argc, argv);
}
