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
//
// The exports the table leaves out are answered by the Linux layer's facts
// without these calls (the map at the top of linux_facts.h). Each reader's
// pure parsers sit beside it in its folder. A test compares the table with
// the calls the test double logs for each export.
#include "host_system.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "network/adapter_tables.h"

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

ULONG HostSystem::inet_addr(const char* text) { return linux_layer::ParseDottedAddress(text); }

char* HostSystem::inet_ntoa(in_addr address) { return sockets_.Dotted(address); }

}  // namespace kelvoran
