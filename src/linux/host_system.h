// The system layer of the Linux build: each Windows operation of the seam
// answered from Linux's own sources, with the return values, error codes
// and buffer-size negotiation of Windows.
//
// The exports make one instance for each call, on the caller's thread, and
// drop it when the call returns. What Windows keeps for a thread or a
// process (the inet_ntoa text, heap blocks) lives in that
// instance: every export stays safe to run on several threads at once, and
// nothing is left behind between calls. Each source is read at most once in
// a call, when first asked for: one reading of the adapter tables answers
// both the size query and the read. The drive calls find no drive: the
// drive facts are LinuxFacts' own.
#pragma once

#include <set>

#include "network/adapter_tables.h"
#include "sockets/library.h"
#include "windows/api/windows_api.h"

namespace kelvoran {

class HostSystem final : public windows_layer::WindowsApi {
public:
    HostSystem();
    ~HostSystem() override;

    HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES securityAttributes,
                       DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) override;
    BOOL CloseHandle(HANDLE handle) override;
    BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                         DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped) override;
    ULONG GetAdaptersInfo(PIP_ADAPTER_INFO adapterInfo, PULONG sizePointer) override;
    HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) override;
    HGLOBAL GlobalFree(HGLOBAL block) override;
    ULONG inet_addr(const char* text) override;
    char* inet_ntoa(in_addr address) override;

    // The processor, memory, names and host address are facts the Linux
    // layer answers itself; no call of its makes these, and they refuse.
    LONG RegOpenKeyA(HKEY, LPCSTR, PHKEY) override { return ERROR_FILE_NOT_FOUND; }
    LONG RegOpenKeyExA(HKEY, LPCSTR, DWORD, REGSAM, PHKEY) override { return ERROR_FILE_NOT_FOUND; }
    LONG RegQueryValueExA(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD) override { return ERROR_INVALID_HANDLE; }
    LONG RegCloseKey(HKEY) override { return ERROR_INVALID_HANDLE; }
    void GetSystemInfo(LPSYSTEM_INFO) override {}
    BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX) override { return FALSE; }
    BOOL GetComputerNameA(LPSTR, LPDWORD) override { return FALSE; }
    BOOL GetUserNameA(LPSTR, LPDWORD) override { return FALSE; }
    int WSAStartup(WORD, LPWSADATA) override { return WSASYSNOTREADY; }
    int WSACleanup() override { return SOCKET_ERROR; }
    hostent* gethostbyname(const char*) override { return nullptr; }

private:
    linux_layer::CallAdapters adapters_;
    linux_layer::SocketLibrary sockets_;
    std::set<void*> blocks_;
};

}  // namespace kelvoran
