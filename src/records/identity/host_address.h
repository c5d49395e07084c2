// The first IPv4 address the computer name resolves to.
#pragma once

#include <string>

#include "facts/facts.h"

namespace kelvoran {

// Dotted text, or empty when the name does not resolve to an IPv4 address
// or the system cannot ask.
std::string GetIP(Facts& facts);

}  // namespace kelvoran
