// Drive handles: a descriptor this layer opened, carried in a HANDLE. Only
// descriptors opened here are accepted back, so a stale or foreign handle
// can never close or command a descriptor the host owns.
#pragma once

#include <optional>

#include "frame/win32_types.h"

namespace kelvoran::linux_layer {

// The handle of a descriptor: a nonzero multiple of four, as Windows handles
// are, and never INVALID_HANDLE_VALUE.
HANDLE HandleFromDescriptor(int fd);
std::optional<int> DescriptorFromHandle(HANDLE handle);

// Hands out a handle for a freshly opened drive descriptor.
HANDLE AdoptDrive(int fd);

// The descriptor of a handle from AdoptDrive that is still open.
std::optional<int> HeldDrive(HANDLE handle);

// Takes the descriptor back for closing; a second release of the same
// handle finds nothing.
std::optional<int> ReleaseDrive(HANDLE handle);

}  // namespace kelvoran::linux_layer
