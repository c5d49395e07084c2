// Windows' buffer rules for the computer and user names, apart from where
// the names come from. A name that does not fit with its terminator fails
// and reports the size needed, terminator included; the buffer is then
// left as it was.
#pragma once

#include <optional>
#include <string>

#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

// GetComputerNameA: on success the size is the name's length without the
// terminator.
BOOL CopyComputerName(const std::optional<std::string>& name, LPSTR buffer, LPDWORD size);

// GetUserNameA: on success the size counts the terminator too.
BOOL CopyUserName(const std::optional<std::string>& name, LPSTR buffer, LPDWORD size);

}  // namespace kelvoran::linux_layer
