// The seam's operations answered on Linux. From an export to its answer:
//
//   export             logic                      seam calls               answered in
//   GetHardDiskNum     disk/drive_path.cpp        CreateFileA, CloseHandle drives/operations.cpp
//   GetHardDiskInfo    disk/disk_record.cpp       CreateFileA,             drives/operations.cpp
//                                                 DeviceIoControl,         (drives/identify.cpp)
//                                                 CloseHandle
//   GetAdapterNum      network/adapter_list.cpp   GetAdaptersInfo          network/read.cpp
//   GetAdapterInfo     network/adapter_record.cpp GetAdaptersInfo          network/read.cpp
//   GetCPUInfo         machine/processor_record   RegOpenKey(Ex)A,         processor/read.cpp
//                                                 RegQueryValueExA,        (processor/key.cpp)
//                                                 GetSystemInfo
//   GetMemoryInfo      machine/memory_figures     GlobalMemoryStatusEx     memory/read.cpp
//   GetHostName        identity/names.cpp         GetComputerNameA         names/read.cpp
//   GetCurUserName     identity/names.cpp         GetUserNameA             names/read.cpp
//   GetIP              identity/host_address.cpp  gethostbyname, inet_ntoa sockets/lookup.cpp
//
// Each reader's pure parsers sit beside it in its folder.
#include "host_system.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "drives/operations.h"
#include "machine/processor_key.h"
#include "memory/read.h"
#include "names/copy.h"
#include "names/read.h"
#include "network/read.h"
#include "processor/read.h"

namespace kelvoran {

namespace {

// RegOpenKeyA asks for whatever access the caller may have.
constexpr REGSAM kMaximumAllowed = 0x02000000;

}  // namespace

HostSystem::HostSystem() : drives_(driveKernel_) {}

HostSystem::HostSystem(linux_layer::DriveKernel& drives) : drives_(drives) {}

// The logic releases what it acquires; a block it did not is freed here so
// that no call leaks, whatever its path.
HostSystem::~HostSystem() {
    for (void* block : blocks_) {
        std::free(block);
    }
}

// Access, sharing and flags change nothing on Linux: a drive is opened for
// reading only, whatever is asked.
HANDLE HostSystem::CreateFileA(LPCSTR fileName, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition, DWORD,
                               HANDLE) {
    return drives_.Open(fileName, creationDisposition);
}

BOOL HostSystem::CloseHandle(HANDLE handle) { return drives_.Close(handle); }

BOOL HostSystem::DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize,
                                 LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                                 LPOVERLAPPED overlapped) {
    return drives_.IoControl(device, ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize, bytesReturned,
                             overlapped);
}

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
        processorKey_.emplace(kProcessorKeyPath, linux_layer::ReadProcessorValues);
    }
    return *processorKey_;
}

LONG HostSystem::RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return processorKey().Open(key, subKey, kMaximumAllowed, result);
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

BOOL HostSystem::GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) { return linux_layer::ReadMemoryStatus(status); }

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
