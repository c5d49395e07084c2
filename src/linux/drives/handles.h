// Drive handles: a descriptor carried in a HANDLE. Which handles are live is
// kept by the call that opened them (CallDrives), so a stale or foreign
// handle can never close or command a descriptor the host owns.
#pragma once

#include <optional>

#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

// The handle of a descriptor: a nonzero multiple of four, as Windows handles
// are, and never INVALID_HANDLE_VALUE.
HANDLE HandleFromDescriptor(int fd);
std::optional<int> DescriptorFromHandle(HANDLE handle);

}  // namespace kelvoran::linux_layer
