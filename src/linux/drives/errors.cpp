#include "drives/errors.h"

#include <cerrno>

namespace kelvoran::linux_layer {

namespace {

thread_local DWORD lastDriveError = 0;

}  // namespace

DWORD WindowsErrorFromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
        return kErrorFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return kErrorAccessDenied;
    case EBADF:
        return kErrorInvalidHandle;
    case ENOMEM:
        return kErrorNotEnoughMemory;
    case ENOTTY:
    case EOPNOTSUPP:
    case ENOSYS:
        return kErrorNotSupported;
    case EINVAL:
    case EFAULT:
        return kErrorInvalidParameter;
    case ETIMEDOUT:
        return kErrorSemTimeout;
    case EBUSY:
        return kErrorBusy;
    default:
        return kErrorIoDevice;
    }
}

void SetLastDriveError(DWORD error) { lastDriveError = error; }

DWORD LastDriveError() { return lastDriveError; }

}  // namespace kelvoran::linux_layer
