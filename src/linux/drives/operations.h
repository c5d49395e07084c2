// Physical drives of a Linux machine behind the Windows drive operations:
// "\\.\PHYSICALDRIVE<n>" names the n-th hardware-backed whole disk in the
// kernel's naming order, and the SMART version query and identify command
// are answered from the drive.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "drives/identify.h"
#include "drives/kernel.h"
#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

// The drives of one call. The disks are listed when a drive is first named
// and the listing serves the rest of the call: a count opens twenty drives,
// and each open would otherwise list every block device again. The handles
// it hands out are its own: any other handle is refused, and a descriptor
// the logic did not close is closed when the call ends. A drive is
// identified once, on the first question, and both questions of a call are
// answered from that one exchange.
class CallDrives {
public:
    explicit CallDrives(DriveKernel& kernel) : kernel_(&kernel) {}
    CallDrives(const CallDrives&) = delete;
    CallDrives& operator=(const CallDrives&) = delete;
    ~CallDrives();

    HANDLE Open(LPCSTR fileName, DWORD creationDisposition);
    BOOL Close(HANDLE handle);
    BOOL IoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                   DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped);

    // The disk drive `number` names, or none when there is no such drive.
    std::optional<std::string> NameOf(std::size_t number);
    // The Windows error of the call's last failed operation, which the seam
    // cannot carry.
    DWORD lastError() const { return lastError_; }
    std::size_t heldCount() const { return held_.size(); }

private:
    struct HeldDrive {
        std::string name;
        std::optional<DriveIdentity> identity;
    };

    HANDLE FailOpen(DWORD error);
    BOOL Fail(DWORD error);
    const DriveIdentity& IdentityOf(int fd, HeldDrive& drive);
    BOOL AnswerVersion(int fd, HeldDrive& drive, LPVOID outBuffer, LPDWORD bytesReturned);
    BOOL AnswerIdentify(int fd, HeldDrive& drive, LPVOID inBuffer, LPVOID outBuffer, LPDWORD bytesReturned);

    DriveKernel* kernel_;
    std::optional<std::vector<std::string>> names_;
    std::map<int, HeldDrive> held_;  // by descriptor
    DWORD lastError_ = 0;
};

// The same operations for a program that drives the layer by hand, outside
// the exports (the guest probe): one CallDrives for the calling thread, on
// the machine's own disks. The library's exports never use these: each of
// their calls has its own drives.
HANDLE CreateDriveFile(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES securityAttributes,
                       DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL CloseDriveHandle(HANDLE handle);
BOOL DriveIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                    DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped);
DWORD LastDriveError();

}  // namespace kelvoran::linux_layer
