/*
 * Groups errno values into a few Windows codes, so a caller can tell a missing drive, missing
 * rights and an unsupported command apart.
 */
#include "drives/errors.h"

#include <cerrno>

namespace kelvoran::linux_layer {

DWORD WindowsErrorFromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTTY:
    case EOPNOTSUPP:
    case ENOSYS:
        return ERROR_NOT_SUPPORTED;
    case EINVAL:
    case EFAULT:
        return ERROR_INVALID_PARAMETER;
    case ETIMEDOUT:
        return ERROR_SEM_TIMEOUT;
    case EBUSY:
        return ERROR_BUSY;
    // EIO lands here with every other unlisted value, even 0, so the result is never success.
    default:
        return ERROR_IO_DEVICE;
    }
}

}  // namespace kelvoran::linux_layer
