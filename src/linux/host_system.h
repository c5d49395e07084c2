// The system layer of the Linux build: each Windows operation of the seam
// answered from Linux's own sources, with the return values, error codes
// and buffer-size negotiation of Windows.
//
// The exports make one instance for each call, on the caller's thread, and
// drop it when the call returns. What Windows keeps for a thread or a
// process (the gethostbyname answer, the inet_ntoa text, the socket
// start-up count, open registry keys, heap blocks) lives in that
// instance: every export stays safe to run on several threads at once, and
// nothing is left behind between calls. Each source is read at most once in
// a call, when first asked for: one reading of the adapter tables answers
// both the size query and the read. The drive calls find no drive: the
// drive facts are LinuxFacts' own.
#pragma once

#include <optional>
#include <set>

#include "network/adapter_tables.h"
#include "processor/key.h"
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

private:
    linux_layer::ReadOnlyKey& processorKey();

    linux_layer::CallAdapters adapters_;
    std::optional<linux_layer::ReadOnlyKey> processorKey_;
    linux_layer::SocketLibrary sockets_;
    std::set<void*> blocks_;
};

}  // namespace kelvoran
