#include "host_api.h"

namespace kelvoran::windows_layer {

HANDLE HostApi::CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                            LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                            DWORD flagsAndAttributes, HANDLE templateFile) {
    return ::CreateFileA(fileName, desiredAccess, shareMode, securityAttributes, creationDisposition,
                         flagsAndAttributes, templateFile);
}

BOOL HostApi::CloseHandle(HANDLE handle) { return ::CloseHandle(handle); }

BOOL HostApi::DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                              DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped) {
    return ::DeviceIoControl(device, ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize, bytesReturned,
                             overlapped);
}

ULONG HostApi::GetAdaptersInfo(PIP_ADAPTER_INFO adapterInfo, PULONG sizePointer) {
    return ::GetAdaptersInfo(adapterInfo, sizePointer);
}

HGLOBAL HostApi::GlobalAlloc(UINT flags, SIZE_T bytes) { return ::GlobalAlloc(flags, bytes); }

HGLOBAL HostApi::GlobalFree(HGLOBAL block) { return ::GlobalFree(block); }

LONG HostApi::RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) { return ::RegOpenKeyA(key, subKey, result); }

LONG HostApi::RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
    return ::RegOpenKeyExA(key, subKey, options, desired, result);
}

LONG HostApi::RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                               LPDWORD dataSize) {
    return ::RegQueryValueExA(key, valueName, reserved, type, data, dataSize);
}

LONG HostApi::RegCloseKey(HKEY key) { return ::RegCloseKey(key); }

void HostApi::GetSystemInfo(LPSYSTEM_INFO info) { ::GetSystemInfo(info); }

BOOL HostApi::GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) { return ::GlobalMemoryStatusEx(status); }

BOOL HostApi::GetComputerNameA(LPSTR buffer, LPDWORD size) { return ::GetComputerNameA(buffer, size); }

BOOL HostApi::GetUserNameA(LPSTR buffer, LPDWORD size) { return ::GetUserNameA(buffer, size); }

int HostApi::WSAStartup(WORD versionRequested, LPWSADATA data) { return ::WSAStartup(versionRequested, data); }

int HostApi::WSACleanup() { return ::WSACleanup(); }

hostent* HostApi::gethostbyname(const char* name) { return ::gethostbyname(name); }

ULONG HostApi::inet_addr(const char* text) { return ::inet_addr(text); }

char* HostApi::inet_ntoa(in_addr address) { return ::inet_ntoa(address); }

}  // namespace kelvoran::windows_layer
