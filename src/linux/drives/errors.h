// The Windows error a drive call fails with, from the errno of the Linux
// call behind it. The codes themselves are the Windows ones of the portable
// Windows header.
#pragma once

#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

// The Windows code closest to an errno value of a drive call.
DWORD WindowsErrorFromErrno(int error);

}  // namespace kelvoran::linux_layer
