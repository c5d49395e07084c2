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
// Behind those files: the drive commands are sent in drives/device.cpp, the
// processor key's values are read in processor/processor_values.cpp, the
// name service is asked in sockets/lookup.cpp, and each reader's pure
// parsers sit beside it in its folder. A test compares the table with the
// calls the test double logs for each export.
#include "host_system.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "drives/operations.h"
#include "memory/memory_status.h"
#include "names/copy.h"
#include "names/host_and_user.h"
#include "processor/processor_values.h"
#include "windows/facts/processor_key.h"

namespace kelvoran {

// The Windows answers this layer gives back are shaped by the Windows layer's constants.
using namespace windows_layer;

HostSystem::HostSystem() : drives_(driveKernel_) {}

HostSystem::HostSystem(linux_layer::DriveKernel& drives) : drives_(drives) {}

HostSystem::~HostSystem() = default;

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

char* HostSystem::inet_ntoa(in_addr address) { return sockets_.Dotted(address); }

}  // namespace kelvoran
