// The Windows error codes the drive operations fail with. The seam carries
// no GetLastError, so the code of the calling thread's last failure is kept
// here, for the layer's own checks.
#pragma once

#include "frame/win32_types.h"

namespace kelvoran::linux_layer {

constexpr DWORD kErrorInvalidFunction = 1;
constexpr DWORD kErrorFileNotFound = 2;
constexpr DWORD kErrorAccessDenied = 5;
constexpr DWORD kErrorInvalidHandle = 6;
constexpr DWORD kErrorNotEnoughMemory = 8;
constexpr DWORD kErrorNotSupported = 50;
constexpr DWORD kErrorInvalidParameter = 87;
constexpr DWORD kErrorSemTimeout = 121;
constexpr DWORD kErrorInsufficientBuffer = 122;
constexpr DWORD kErrorBusy = 170;
constexpr DWORD kErrorIoDevice = 1117;

// The Windows code closest to an errno value of a drive call.
DWORD WindowsErrorFromErrno(int error);

void SetLastDriveError(DWORD error);
DWORD LastDriveError();

}  // namespace kelvoran::linux_layer
