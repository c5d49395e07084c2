// The Windows calls the Windows layer answers its facts through, with their
// own signatures and semantics (return values, error codes, buffer-size
// negotiation). The module forwards them to Windows itself; the test double
// answers them from a machine described as data. The Windows layer receives
// a WindowsApi as a parameter and never reaches Windows any other way.
#pragma once

#include "windows/api/win32_types.h"

namespace kelvoran::windows_layer {

class WindowsApi {
public:
    WindowsApi() = default;
    WindowsApi(const WindowsApi&) = delete;
    WindowsApi& operator=(const WindowsApi&) = delete;
    virtual ~WindowsApi() = default;

    // Physical drives and their disk driver.
    virtual HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                               LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                               DWORD flagsAndAttributes, HANDLE templateFile) = 0;
    virtual BOOL CloseHandle(HANDLE handle) = 0;
    virtual BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize,
                                 LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                                 LPOVERLAPPED overlapped) = 0;

    // Network adapters, and the heap blocks their list is written into.
    virtual ULONG GetAdaptersInfo(PIP_ADAPTER_INFO adapterInfo, PULONG sizePointer) = 0;
    virtual HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) = 0;
    virtual HGLOBAL GlobalFree(HGLOBAL block) = 0;

    // The processor's registry key.
    virtual LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) = 0;
    virtual LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) = 0;
    virtual LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                  LPDWORD dataSize) = 0;
    virtual LONG RegCloseKey(HKEY key) = 0;

    // Processors and memory.
    virtual void GetSystemInfo(LPSYSTEM_INFO info) = 0;
    virtual BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) = 0;

    // Names.
    virtual BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) = 0;
    virtual BOOL GetUserNameA(LPSTR buffer, LPDWORD size) = 0;

    // Windows Sockets.
    virtual int WSAStartup(WORD versionRequested, LPWSADATA data) = 0;
    virtual int WSACleanup() = 0;
    virtual hostent* gethostbyname(const char* name) = 0;
    virtual ULONG inet_addr(const char* text) = 0;
    virtual char* inet_ntoa(in_addr address) = 0;
};

}  // namespace kelvoran::windows_layer
