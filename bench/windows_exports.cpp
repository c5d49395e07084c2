// The nine exports of Kelvoran.dll beside their floors on Windows (under
// Wine here): each floor is the bare Windows calls that fact needs, written
// plainly. Repetitions of the export and of its floor are interleaved and
// the medians compared, so that the ratio says what the library adds.
//
//   wine kelvoran_windows_bench.exe <path of Kelvoran.dll>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
// winsock2.h before windows.h, which would otherwise bring the old winsock.h.
#include <iphlpapi.h>
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kelvoran/loader.h"

namespace {

const char kProcessorKey[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr int kDrives = 20;  // as many drive numbers as GetHardDiskNum tries
constexpr int kRepetitions = 10;

// Keeps a result alive, so the compiler cannot drop the work behind it.
volatile std::size_t sink;

std::string HostFloor() {
    char name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = sizeof(name);
    return ::GetComputerNameA(name, &size) ? std::string(name, size) : std::string();
}

std::string UserFloor() {
    char name[257];
    DWORD size = sizeof(name);
    return ::GetUserNameA(name, &size) ? std::string(name) : std::string();
}

std::string AddressFloor() {
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return {};
    }
    std::string text;
    const hostent* entry = ::gethostbyname(HostFloor().c_str());
    if (entry != nullptr && entry->h_addr_list[0] != nullptr) {
        in_addr address;
        std::memcpy(&address, entry->h_addr_list[0], sizeof(address));
        text = ::inet_ntoa(address);
    }
    ::WSACleanup();
    return text;
}

void ProcessorFloor(ProcessorBuffer* buffer) {
    HKEY key;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProcessorKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    DWORD size = sizeof(buffer->name);
    ::RegQueryValueExA(key, "ProcessorNameString", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer->name), &size);
    size = sizeof(buffer->identifier);
    ::RegQueryValueExA(key, "Identifier", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer->identifier), &size);
    size = sizeof(buffer->vendor);
    ::RegQueryValueExA(key, "VendorIdentifier", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer->vendor), &size);
    DWORD mhz = 0;
    size = sizeof(mhz);
    ::RegQueryValueExA(key, "~MHz", nullptr, nullptr, reinterpret_cast<BYTE*>(&mhz), &size);
    ::RegCloseKey(key);
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    std::snprintf(buffer->summary, sizeof(buffer->summary), "%lu MHz %lu", static_cast<unsigned long>(mhz),
                  static_cast<unsigned long>(info.dwNumberOfProcessors));
}

void MemoryFloor(MemoryBuffer* buffer) {
    MEMORYSTATUSEX status;
    status.dwLength = sizeof(status);
    if (!::GlobalMemoryStatusEx(&status)) {
        return;
    }
    std::snprintf(buffer->total, sizeof(buffer->total), "%llu", status.ullTotalPhys / 1024);
    std::snprintf(buffer->available, sizeof(buffer->available), "%llu", status.ullAvailPhys / 1024);
    std::snprintf(buffer->used, sizeof(buffer->used), "%llu", (status.ullTotalPhys - status.ullAvailPhys) / 1024);
}

HANDLE OpenDrive(int number) {
    char path[32];
    std::snprintf(path, sizeof(path), "\\\\.\\PhysicalDrive%d", number);
    return ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
}

int DiskCountFloor() {
    int count = 0;
    for (int number = 0; number < kDrives; ++number) {
        const HANDLE drive = OpenDrive(number);
        if (drive != INVALID_HANDLE_VALUE) {
            ++count;
            ::CloseHandle(drive);
        }
    }
    return count;
}

// The first request of an identification: the SMART version, without which
// nothing else is asked.
void DiskFloor(DiskRecord* record) {
    const HANDLE drive = OpenDrive(record->driveNumber);
    if (drive == INVALID_HANDLE_VALUE) {
        return;
    }
    GETVERSIONINPARAMS version;
    DWORD returned = 0;
    if (::DeviceIoControl(drive, SMART_GET_VERSION, nullptr, 0, &version, sizeof(version), &returned, nullptr)) {
        record->model[0] = static_cast<char>(version.bIDEDeviceMap);
    }
    ::CloseHandle(drive);
}

// Calls use() on the system's adapter list, read into a block of its size.
template <typename Use>
void WithAdapters(Use use) {
    ULONG size = 0;
    ::GetAdaptersInfo(nullptr, &size);
    auto* list = static_cast<IP_ADAPTER_INFO*>(std::malloc(size));
    if (list != nullptr && ::GetAdaptersInfo(list, &size) == ERROR_SUCCESS) {
        use(list);
    }
    std::free(list);
}

int AdapterCountFloor() {
    int count = 0;
    WithAdapters([&](const IP_ADAPTER_INFO* list) {
        for (; list != nullptr; list = list->Next) {
            ++count;
        }
    });
    return count;
}

void AdapterFloor(AdapterRecord* record) {
    WithAdapters([&](const IP_ADAPTER_INFO* entry) {
        std::snprintf(record->name, sizeof(record->name), "%s", entry->AdapterName);
        std::snprintf(record->description, sizeof(record->description), "%s", entry->Description);
        std::snprintf(record->ipAddress, sizeof(record->ipAddress), "%s", entry->IpAddressList.IpAddress.String);
        std::snprintf(record->subnetMask, sizeof(record->subnetMask), "%s", entry->IpAddressList.IpMask.String);
        std::snprintf(record->gateway, sizeof(record->gateway), "%s", entry->GatewayList.IpAddress.String);
    });
}

double Seconds() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Microseconds a call, over enough calls to take about 20 ms.
double MicrosecondsPerCall(const std::function<void()>& call, int calls) {
    const double start = Seconds();
    for (int i = 0; i < calls; ++i) {
        call();
    }
    return (Seconds() - start) * 1e6 / calls;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Pair {
    const char* name;
    std::function<void()> now;
    std::function<void()> floor;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvoran_windows_bench <path of Kelvoran.dll>\n");
        return 2;
    }
    const kelvoran::loader::Library library(argv[1]);
    if (!library.complete()) {
        std::fprintf(stderr, "%s\n", library.reason().c_str());
        return 3;
    }
    const kelvoran::loader::Exports& k = library.exports();
    ProcessorBuffer processor;
    MemoryBuffer memory;
    DiskRecord disk;
    AdapterRecord adapter;
    const auto first = [](auto* record) {
        std::memset(record, 0, sizeof(*record));
        return record;
    };
    const std::vector<Pair> pairs = {
        {"GetAdapterNum", [&] { sink = k.GetAdapterNum(); }, [&] { sink = AdapterCountFloor(); }},
        {"GetAdapterInfo (position 0)", [&] { k.GetAdapterInfo(first(&adapter)); },
         [&] { AdapterFloor(first(&adapter)); }},
        {"GetCPUInfo", [&] { k.GetCPUInfo(&processor); }, [&] { ProcessorFloor(&processor); }},
        {"GetMemoryInfo", [&] { k.GetMemoryInfo(&memory); }, [&] { MemoryFloor(&memory); }},
        {"GetHardDiskNum", [&] { sink = k.GetHardDiskNum(); }, [&] { sink = DiskCountFloor(); }},
        {"GetHardDiskInfo (drive 0)", [&] { k.GetHardDiskInfo(first(&disk)); }, [&] { DiskFloor(first(&disk)); }},
        {"GetHostName", [&] { sink = k.GetHostName().size(); }, [&] { sink = HostFloor().size(); }},
        {"GetCurUserName", [&] { sink = k.GetCurUserName().size(); }, [&] { sink = UserFloor().size(); }},
        {"GetIP", [&] { sink = k.GetIP().size(); }, [&] { sink = AddressFloor().size(); }},
    };

    std::printf("| export | now | floor | ratio now / floor |\n|---|---:|---:|---:|\n");
    for (const Pair& pair : pairs) {
        // Calls per repetition, from one warm call of the floor.
        const double once = std::max(MicrosecondsPerCall(pair.floor, 1), 0.05);
        const int calls = std::max(1, static_cast<int>(20000.0 / once));
        std::vector<double> now, floor;
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            now.push_back(MicrosecondsPerCall(pair.now, calls));
            floor.push_back(MicrosecondsPerCall(pair.floor, calls));
        }
        const double medianNow = Median(now), medianFloor = Median(floor);
        std::printf("| %s | %.3g | %.3g | %.2f |\n", pair.name, medianNow, medianFloor, medianNow / medianFloor);
    }
    return 0;
}
