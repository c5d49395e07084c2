// The Windows calls as Windows itself answers them: each forwards to the
// Windows function of the same name.
#pragma once

#include "windows/api/windows_api.h"

namespace kelvoran::windows_layer {

class HostApi final : public WindowsApi {
public:
    HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES securityAttributes,
                       DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) override;
    BOOL CloseHandle(HANDLE handle) override;
    BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                         DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped) override;
    ULONG GetAdaptersInfo(PIP_ADAPTER_INFO adapterInfo, PULONG sizePointer) override;
    HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) override;
    HGLOBAL GlobalFree(HGLOBAL block) override;
    LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) override;
    LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) override;
    LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                          LPDWORD dataSize) override;
    LONG RegCloseKey(HKEY key) override;
    void GetSystemInfo(LPSYSTEM_INFO info) override;
    BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) override;
    BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) override;
    BOOL GetUserNameA(LPSTR buffer, LPDWORD size) override;
    int WSAStartup(WORD versionRequested, LPWSADATA data) override;
    int WSACleanup() override;
    hostent* gethostbyname(const char* name) override;
    ULONG inet_addr(const char* text) override;
    char* inet_ntoa(in_addr address) override;
};

}  // namespace kelvoran::windows_layer
