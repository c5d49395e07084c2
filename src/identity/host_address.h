// The first IPv4 address the computer name resolves to.
#pragma once

#include <string>

#include "frame/system.h"

namespace kelvoran {

// Dotted text, or empty when the socket library does not start, the name
// does not resolve or its entry lists no address.
std::string GetIP(System& system);

}  // namespace kelvoran
