// Placeholder until the drive layer lands: no drive opens.
#include "drives.h"

namespace kelvoran::linux_layer {

HANDLE CreateDriveFile(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    return INVALID_HANDLE_VALUE;
}
BOOL CloseDriveHandle(HANDLE) { return FALSE; }
BOOL DriveIoControl(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) { return FALSE; }

}  // namespace kelvoran::linux_layer
