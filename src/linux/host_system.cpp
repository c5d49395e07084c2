// The seam's operations answered on Linux. Each export, the file of its
// logic (under src), every seam call that logic makes, and the file that
// answers the call (under src/linux), one call a line:
//
//   export            logic                        seam call             answered in
//   GetHardDiskNum    windows/facts/drives.cpp     CreateFileA           drives/operations.cpp
//                                                  CloseHandle           drives/operations.cpp
//   GetHardDiskInfo   windows/facts/drives.cpp     CreateFileA           drives/operations.cpp
//                                                  DeviceIoControl       drives/operations.cpp
//                                                  CloseHandle           drives/operations.cpp
//   GetAdapterNum     windows/facts/adapters.cpp   GetAdaptersInfo       network/adapter_tables.cpp
//                                                  GlobalAlloc           host_system.cpp
//                                                  GlobalFree            host_system.cpp
//   GetAdapterInfo    windows/facts/adapters.cpp  GetAdaptersInfo       network/adapter_tables.cpp
//                                                  GlobalAlloc           host_system.cpp
//                                                  inet_addr             sockets/library.cpp
//                                                  inet_ntoa             sockets/library.cpp
//                                                  GlobalFree            host_system.cpp
//
// The exports the table leaves out are answered by the Linux layer's facts
// without these calls (the map at the top of linux_facts.h). Behind those
// files: the drive commands are sent in drives/device.cpp, and each
// reader's pure parsers sit beside it in its folder. A test compares the
// table with the calls the test double logs for each export.
#include "host_system.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "drives/operations.h"
#include "network/adapter_tables.h"

namespace kelvoran {

// The Windows answers this layer gives back are shaped by the Windows layer's constants.
using namespace windows_layer;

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

ULONG HostSystem::inet_addr(const char* text) { return linux_layer::ParseDottedAddress(text); }

char* HostSystem::inet_ntoa(in_addr address) { return sockets_.Dotted(address); }

}  // namespace kelvoran
