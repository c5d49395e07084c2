// Reads the machine's host name and the effective user's name.
#pragma once

#include <optional>
#include <string>

namespace kelvoran::linux_layer {

// The host name as the kernel has it (uname's node name), not a fully
// qualified domain name; none when it is empty.
std::optional<std::string> KernelHostName();

// The name of the effective user in the user database, whatever its
// length; none when the user has no entry there (a container's unnamed
// uid, say) or an empty name.
std::optional<std::string> EffectiveUserName();

}  // namespace kelvoran::linux_layer
