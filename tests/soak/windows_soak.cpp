// Leak soak of Kelvoran.dll, loaded as a host loads it: each export called
// thousands of times, with the process's handles, memory and heap in use
// compared before and after.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// psapi.h needs the types of windows.h first.
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "kelvoran/kelvoran.h"
#include "soak.h"

namespace kelvoran::soak {
namespace {

// The system handle table as NtQuerySystemInformation returns it for
// information class 16: a count, then one entry for every open handle of
// every process. Wine reports 0 from GetProcessHandleCount, but fills this.
constexpr ULONG kSystemHandleInformation = 16;
constexpr LONG kStatusInfoLengthMismatch = static_cast<LONG>(0xC0000004);

struct HandleTableEntry {
    USHORT uniqueProcessId;
    USHORT creatorBackTraceIndex;
    UCHAR objectTypeIndex;
    UCHAR handleAttributes;
    USHORT handleValue;
    PVOID object;
    ULONG grantedAccess;
};

struct HandleTable {
    ULONG numberOfHandles;
    HandleTableEntry handles[1];
};

using NtQuerySystemInformationFn = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);

NtQuerySystemInformationFn ResolveQuery() {
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<NtQuerySystemInformationFn>(
        reinterpret_cast<void (*)()>(::GetProcAddress(ntdll, "NtQuerySystemInformation")));
}

// The table is read into memory of its own, outside the heaps being
// measured, so counting the handles leaves the heap figure alone.
class PageBuffer {
public:
    explicit PageBuffer(SIZE_T size)
        : size_(size), data_(::VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    ~PageBuffer() {
        if (data_ != nullptr) {
            ::VirtualFree(data_, 0, MEM_RELEASE);
        }
    }
    void* data() const { return data_; }
    SIZE_T size() const { return size_; }

private:
    SIZE_T size_;
    void* data_;
};

std::int64_t OwnHandles() {
    static const NtQuerySystemInformationFn query = ResolveQuery();
    if (query == nullptr) {
        return -1;
    }
    // The table only grows between the query for its size and the read, so
    // the buffer doubles until it fits.
    for (SIZE_T size = 256 * 1024; size <= 256 * 1024 * 1024; size *= 2) {
        const PageBuffer buffer(size);
        if (buffer.data() == nullptr) {
            return -1;
        }
        ULONG needed = 0;
        const LONG status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(size), &needed);
        if (status == kStatusInfoLengthMismatch) {
            continue;
        }
        if (status < 0) {
            return -1;
        }
        const auto* table = static_cast<const HandleTable*>(buffer.data());
        // The table holds only the low 16 bits of a process id.
        const auto self = static_cast<USHORT>(::GetCurrentProcessId());
        std::int64_t own = 0;
        for (ULONG i = 0; i < table->numberOfHandles; ++i) {
            if (table->handles[i].uniqueProcessId == self) {
                ++own;
            }
        }
        return own;
    }
    return -1;
}

PROCESS_MEMORY_COUNTERS MemoryCounters() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return counters;
}

// Wine leaves PrivateUsage at 0; the pagefile figure is the process's
// committed private memory there as on Windows.
std::int64_t PagefileBytes() { return static_cast<std::int64_t>(MemoryCounters().PagefileUsage); }

std::int64_t WorkingSet() { return static_cast<std::int64_t>(MemoryCounters().WorkingSetSize); }

std::int64_t BusyBytes(HANDLE heap) {
    std::int64_t busy = 0;
    if (!::HeapLock(heap)) {
        return 0;
    }
    PROCESS_HEAP_ENTRY entry{};
    while (::HeapWalk(heap, &entry)) {
        if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) {
            busy += entry.cbData;
        }
    }
    ::HeapUnlock(heap);
    return busy;
}

// Every heap of the process, since the C runtime allocates from a heap of
// its own rather than the process's default one.
std::int64_t HeapInUse() {
    HANDLE heaps[256];
    const DWORD count = ::GetProcessHeaps(static_cast<DWORD>(std::size(heaps)), heaps);
    if (count == 0 || count > std::size(heaps)) {
        return -1;
    }
    std::int64_t busy = 0;
    for (DWORD i = 0; i < count; ++i) {
        busy += BusyBytes(heaps[i]);
    }
    return busy;
}

std::vector<Gauge> Gauges() {
    return {
        {"handles", "", 0, false, OwnHandles},
        {"pagefile", "bytes", 256 * 1024, true, PagefileBytes},
        {"working set", "bytes", 256 * 1024, true, WorkingSet},
        {"heap in use", "bytes", 4 * 1024, true, HeapInUse},
    };
}

// Round counts keep the whole soak within about twenty seconds under Wine,
// where many calls are messages to the wine server: listing the adapters
// costs 3 to 8 ms, so those two exports get the fewest rounds.
constexpr Rounds kRounds = {.GetAdapterInfo = 1000,
                            .GetAdapterNum = 1000,
                            .GetCPUInfo = 3000,
                            .GetCurUserName = 20000,
                            .GetHardDiskInfo = 3000,
                            .GetHardDiskNum = 2000,
                            .GetHostName = 10000,
                            .GetIP = 5000,
                            .GetMemoryInfo = 20000};

}  // namespace
}  // namespace kelvoran::soak

int main(int argc, char** argv) {
    using namespace kelvoran::soak;
    // Loaded the way a host loads it: by file name, from beside the program.
    return SoakLibrary(kelvoran::loader::LibraryFileName(), kRounds, Gauges(), argc, argv);
}
