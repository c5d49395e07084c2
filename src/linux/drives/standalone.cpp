// The drive operations for a program that calls them by hand, outside the
// exports. Kept apart from the rest of the layer, so that the library, which
// never calls them, links none of it.
#include "drives/operations.h"

namespace kelvoran::linux_layer {

namespace {

CallDrives& ThreadDrives() {
    thread_local LinuxDriveKernel kernel;
    thread_local CallDrives drives(kernel);
    return drives;
}

}  // namespace

HANDLE CreateDriveFile(LPCSTR fileName, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition, DWORD, HANDLE) {
    return ThreadDrives().Open(fileName, creationDisposition);
}

BOOL CloseDriveHandle(HANDLE handle) { return ThreadDrives().Close(handle); }

BOOL DriveIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                    DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped) {
    return ThreadDrives().IoControl(device, ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize,
                                    bytesReturned, overlapped);
}

DWORD LastDriveError() { return ThreadDrives().lastError(); }

}  // namespace kelvoran::linux_layer
