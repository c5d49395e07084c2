// Physical drives of a Linux machine behind the Windows drive operations:
// "\\.\PHYSICALDRIVE<n>" names the n-th hardware-backed whole disk, and the
// SMART version query and identify command are answered from the drive.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/win32_types.h"

namespace kelvoran::linux_layer {

// The physical drives of one call, listed from /sys/block when a drive is
// first named and kept for the rest of the call: a count opens twenty
// drives, and each open would otherwise list every block device again.
class PhysicalDrives {
public:
    explicit PhysicalDrives(std::string directory = "/sys/block") : directory_(std::move(directory)) {}

    // The device node of drive `number`, or none when there is no such drive.
    std::optional<std::string> NodeOf(std::size_t number);

private:
    std::string directory_;
    std::optional<std::vector<std::string>> names_;
};

HANDLE CreateDriveFile(PhysicalDrives& drives, LPCSTR fileName, DWORD creationDisposition);
// The same with a listing of its own, for a caller that opens one drive.
HANDLE CreateDriveFile(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES securityAttributes,
                       DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL CloseDriveHandle(HANDLE handle);
BOOL DriveIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                    DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped);

}  // namespace kelvoran::linux_layer
