// Physical drives of a Linux machine behind the Windows drive operations:
// "\\.\PHYSICALDRIVE<n>" names the n-th hardware-backed whole disk, and the
// SMART version query and identify command are answered from the drive.
#pragma once

#include "frame/win32_types.h"

namespace kelvoran::linux_layer {

HANDLE CreateDriveFile(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES securityAttributes,
                       DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL CloseDriveHandle(HANDLE handle);
BOOL DriveIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                    DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped);

}  // namespace kelvoran::linux_layer
