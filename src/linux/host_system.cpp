// The seam's operations answered on Linux. Each export, the file of its
// logic (under src), every seam call that logic makes, and the file that
// answers the call (under src/linux), one call a line:
//
//   export            logic                        seam call             answered in
//   GetAdapterNum     windows/facts/adapters.cpp   GetAdaptersInfo       network/adapter_tables.cpp
//                                                  GlobalAlloc           host_system.cpp
//                                                  GlobalFree            host_system.cpp
//   GetAdapterInfo    windows/facts/adapters.cpp  GetAdaptersInfo       network/adapter_tables.cpp
//                                                  GlobalAlloc           host_system.cpp
//                                                  inet_addr             sockets/library.cpp
//                                                  inet_ntoa             sockets/library.cpp
//                                                  GlobalFree            host_system.cpp
//   GetCPUInfo        windows/facts/processor.cpp  RegOpenKeyA           processor/key.cpp
//                                                  RegQueryValueExA      processor/key.cpp
//                                                  RegOpenKeyExA         processor/key.cpp
//                                                  RegCloseKey           processor/key.cpp
//                                                  GetSystemInfo         processor/processor_values.cpp
//   GetMemoryInfo     windows/facts/memory.cpp     GlobalMemoryStatusEx  memory/memory_status.cpp
//   GetHostName       windows/facts/identity.cpp   GetComputerNameA      names/host_and_user.cpp
//   GetCurUserName    windows/facts/identity.cpp   GetUserNameA          names/host_and_user.cpp
//   GetIP             windows/facts/identity.cpp   GetComputerNameA      names/host_and_user.cpp
//                                                  WSAStartup            sockets/library.cpp
//                                                  gethostbyname         sockets/library.cpp
//                                                  inet_ntoa             sockets/library.cpp
//                                                  WSACleanup            sockets/library.cpp
//
// The drives are answered by LinuxFacts itself (drives/drives.cpp), through
// no call of this table. Behind those files: the processor key's values are read in processor/processor_values.cpp, the
// name service is asked in sockets/lookup.cpp, and each reader's pure
// parsers sit beside it in its folder. A test compares the table with the
// calls the test double logs for each export.
#include "host_system.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "memory/memory_status.h"
#include "names/copy.h"
#include "names/host_and_user.h"
#include "network/adapter_tables.h"
#include "processor/processor_values.h"
#include "windows/facts/processor_key.h"

namespace kelvoran {

// The Windows answers this layer gives back are shaped by the Windows layer's constants.
using namespace windows_layer;

HostSystem::HostSystem() = default;

// The logic releases what it acquires; a block it did not is freed here so
// that no call leaks, whatever its path.
HostSystem::~HostSystem() {
    for (void* block : blocks_) {
        std::free(block);
    }
}

// No drive is reached through the Windows calls on Linux: LinuxFacts
// answers the drive facts from the kernel itself.
HANDLE HostSystem::CreateFileA(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    return INVALID_HANDLE_VALUE;
}

BOOL HostSystem::CloseHandle(HANDLE) { return FALSE; }

BOOL HostSystem::DeviceIoControl(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) { return FALSE; }

ULONG HostSystem::GetAdaptersInfo(PIP_ADAPTER_INFO adapterInfo, PULONG sizePointer) {
    if (sizePointer == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // Read once for the call: the size asked for first is the size of the
    // list the read that follows is given.
    const auto& adapters = adapters_.Get();
    if (!adapters) {
        return ERROR_NOT_SUPPORTED;
    }
    return linux_layer::WriteAdaptersInfo(*adapters, adapterInfo, sizePointer);
}

// A fixed block is its own handle, so movable and fixed blocks are alike.
HGLOBAL HostSystem::GlobalAlloc(UINT flags, SIZE_T bytes) {
    const SIZE_T size = bytes == 0 ? 1 : bytes;
    void* block = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(1, size) : std::malloc(size);
    if (block != nullptr) {
        // Recording the block allocates and may throw; the block must not
        // be lost when it does.
        std::unique_ptr<void, decltype(&std::free)> owned(block, &std::free);
        blocks_.insert(block);
        owned.release();
    }
    return block;
}

// Null on success; the block itself when it is not one of ours.
HGLOBAL HostSystem::GlobalFree(HGLOBAL block) {
    if (block == nullptr) {
        return nullptr;
    }
    if (blocks_.erase(block) == 0) {
        return block;
    }
    std::free(block);
    return nullptr;
}

// Made on the first registry call: most exports never ask for the key.
linux_layer::ReadOnlyKey& HostSystem::processorKey() {
    if (!processorKey_) {
        processorKey_.emplace(kProcessorKeyPath, [](std::vector<linux_layer::KeyValue>& values) {
            return linux_layer::ReadProcessorValues({}, values);
        });
    }
    return *processorKey_;
}

LONG HostSystem::RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return processorKey().Open(key, subKey, MAXIMUM_ALLOWED, result);
}

LONG HostSystem::RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result) {
    return processorKey().Open(key, subKey, desired, result);
}

LONG HostSystem::RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                  LPDWORD dataSize) {
    return processorKey().Query(key, valueName, reserved, type, data, dataSize);
}

LONG HostSystem::RegCloseKey(HKEY key) { return processorKey().Close(key); }

void HostSystem::GetSystemInfo(LPSYSTEM_INFO info) { linux_layer::FillSystemInfo(*info); }

BOOL HostSystem::GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
    return linux_layer::ReadMemoryStatus(linux_layer::kMemInfoPath, status);
}

BOOL HostSystem::GetComputerNameA(LPSTR buffer, LPDWORD size) {
    return linux_layer::CopyComputerName(linux_layer::KernelHostName(), buffer, size);
}

BOOL HostSystem::GetUserNameA(LPSTR buffer, LPDWORD size) {
    return linux_layer::CopyUserName(linux_layer::EffectiveUserName(), buffer, size);
}

int HostSystem::WSAStartup(WORD versionRequested, LPWSADATA data) { return sockets_.Startup(versionRequested, data); }

int HostSystem::WSACleanup() { return sockets_.Cleanup(); }

hostent* HostSystem::gethostbyname(const char* name) { return sockets_.LookUp(name); }

ULONG HostSystem::inet_addr(const char* text) { return linux_layer::ParseDottedAddress(text); }

char* HostSystem::inet_ntoa(in_addr address) { return sockets_.Dotted(address); }

}  // namespace kelvoran
