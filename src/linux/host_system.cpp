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

HostSystem::HostSystem() : processorKey_(kProcessorKeyPath, linux_layer::ReadProcessorValues) {}

// The logic releases what it acquires; a block it did not is freed here so
// that no call leaks, whatever its path.
HostSystem::~HostSystem() {
    for (void* block : blocks_) {
        std::free(block);
    }
}

HANDLE HostSystem::CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                               LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                               DWORD flagsAndAttributes, HANDLE templateFile) {
    return linux_layer::CreateDriveFile(fileName, desiredAccess, shareMode, securityAttributes, creationDisposition,
                                        flagsAndAttributes, templateFile);
}

BOOL HostSystem::CloseHandle(HANDLE handle) { return linux_layer::CloseDriveHandle(handle); }

BOOL HostSystem::DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize,
                                 LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                                 LPOVERLAPPED overlapped) {
    return linux_layer::DriveIoControl(device, ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize,
                                       bytesReturned, overlapped);
}

ULONG HostSystem::GetAdaptersInfo(PIP_ADAPTER_INFO adapterInfo, PULONG sizePointer) {
    if (sizePointer == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // Read anew on every call, as Windows does: a list that grew since the
    // size was asked for no longer fits the buffer.
    const auto adapters = linux_layer::ReadAdapters();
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

LONG HostSystem::RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return processorKey_.Open(key, subKey, kMaximumAllowed, result);
}

LONG HostSystem::RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result) {
    return processorKey_.Open(key, subKey, desired, result);
}

LONG HostSystem::RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                  LPDWORD dataSize) {
    return processorKey_.Query(key, valueName, reserved, type, data, dataSize);
}

LONG HostSystem::RegCloseKey(HKEY key) { return processorKey_.Close(key); }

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
