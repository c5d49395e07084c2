/*
 * Passes every operation straight to the Windows function of the same name, arguments and result
 * unchanged. Nothing is checked, retried or stored here, so handles, blocks and keys stay the
 * caller's to release.
 */
#include "host_system.h"

namespace kelvoran {

// The leading :: here and below picks the global Windows function; without it the name would find
// this member, which would call itself without end.
HANDLE HostSystem::CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                               LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                               DWORD flagsAndAttributes, HANDLE templateFile) {
    return ::CreateFileA(fileName, desiredAccess, shareMode, securityAttributes, creationDisposition,
                         flagsAndAttributes, templateFile);
}

BOOL HostSystem::CloseHandle(HANDLE handle) { return ::CloseHandle(handle); }

BOOL HostSystem::DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize,
                                 LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                                 LPOVERLAPPED overlapped) {
    return ::DeviceIoControl(device, ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize, bytesReturned,
                             overlapped);
}

// A size too small gives ERROR_BUFFER_OVERFLOW and writes back the size needed, which is how a
// first call learns it.
ULONG HostSystem::GetAdaptersInfo(PIP_ADAPTER_INFO adapterInfo, PULONG sizePointer) {
    return ::GetAdaptersInfo(adapterInfo, sizePointer);
}

HGLOBAL HostSystem::GlobalAlloc(UINT flags, SIZE_T bytes) { return ::GlobalAlloc(flags, bytes); }

// Null means the block was freed; a failure gives the same handle back.
HGLOBAL HostSystem::GlobalFree(HGLOBAL block) { return ::GlobalFree(block); }

LONG HostSystem::RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) { return ::RegOpenKeyA(key, subKey, result); }

LONG HostSystem::RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
    return ::RegOpenKeyExA(key, subKey, options, desired, result);
}

LONG HostSystem::RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                  LPDWORD dataSize) {
    return ::RegQueryValueExA(key, valueName, reserved, type, data, dataSize);
}

LONG HostSystem::RegCloseKey(HKEY key) { return ::RegCloseKey(key); }

void HostSystem::GetSystemInfo(LPSYSTEM_INFO info) { ::GetSystemInfo(info); }

// The caller must set dwLength before the call, or Windows refuses it.
BOOL HostSystem::GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) { return ::GlobalMemoryStatusEx(status); }

BOOL HostSystem::GetComputerNameA(LPSTR buffer, LPDWORD size) { return ::GetComputerNameA(buffer, size); }

BOOL HostSystem::GetUserNameA(LPSTR buffer, LPDWORD size) { return ::GetUserNameA(buffer, size); }

// The result is the error code itself, and each success needs its own WSACleanup.
int HostSystem::WSAStartup(WORD versionRequested, LPWSADATA data) { return ::WSAStartup(versionRequested, data); }

int HostSystem::WSACleanup() { return ::WSACleanup(); }

hostent* HostSystem::gethostbyname(const char* name) { return ::gethostbyname(name); }

ULONG HostSystem::inet_addr(const char* text) { return ::inet_addr(text); }

// The text lies in a buffer Winsock reuses on the same thread, so it must be copied before the
// next call.
char* HostSystem::inet_ntoa(in_addr address) { return ::inet_ntoa(address); }

}  // namespace kelvoran
