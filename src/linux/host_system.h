// The system layer of the Linux build: each Windows operation of the seam
// answered from Linux's own sources, with the return values, error codes
// and buffer-size negotiation of Windows.
//
// The exports make one instance for each call, on the caller's thread, and
// drop it when the call returns. What Windows keeps for a thread or a
// process (the gethostbyname answer, the inet_ntoa text, the socket
// start-up count, open drives and registry keys) lives in that
// instance: every export stays safe to run on several threads at once, and
// nothing is left behind between calls. Each source is read at most once in
// a call, when first asked for: the block device listing serves every drive
// the call opens, and one exchange with a drive answers both of the call's
// questions.
#pragma once

#include <optional>

#include "drives/operations.h"
#include "processor/key.h"
#include "sockets/library.h"
#include "windows/api/windows_api.h"

namespace kelvoran {

class HostSystem final : public windows_layer::WindowsApi {
public:
    HostSystem();
    // The same on the disks a test stands in for.
    explicit HostSystem(linux_layer::DriveKernel& drives);
    ~HostSystem() override;

    HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES securityAttributes,
                       DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) override;
    BOOL CloseHandle(HANDLE handle) override;
    BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                         DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped) override;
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
    char* inet_ntoa(in_addr address) override;

    // No fact on Linux asks these any more: the adapters are read in
    // network/adapters.cpp. Each fails as Windows fails without the
    // service, until the Windows calls leave this layer.
    ULONG GetAdaptersInfo(PIP_ADAPTER_INFO, PULONG) override { return ERROR_NOT_SUPPORTED; }
    HGLOBAL GlobalAlloc(UINT, SIZE_T) override { return nullptr; }
    HGLOBAL GlobalFree(HGLOBAL block) override { return block; }
    ULONG inet_addr(const char*) override { return INADDR_NONE; }

private:
    linux_layer::ReadOnlyKey& processorKey();

    linux_layer::LinuxDriveKernel driveKernel_;
    linux_layer::CallDrives drives_;
    std::optional<linux_layer::ReadOnlyKey> processorKey_;
    linux_layer::SocketLibrary sockets_;
};

}  // namespace kelvoran
