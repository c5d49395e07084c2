// An inventory fit to paste into a bug report: what identifies the machine
// or its user is masked, keeping each text's shape.
#pragma once

#include <string>
#include <string_view>

#include "inventory.h"

namespace kelvoran::inventory {

// Every letter, digit and non-ASCII character becomes 'x'; punctuation and
// spaces stay, so "00-1A-2B-3C-4D-5E" reads "xx-xx-xx-xx-xx-xx".
std::string Masked(std::string_view utf8);

// Masks the computer and user names, every IP address, serial numbers and
// hardware addresses. The address 0.0.0.0, which stands for none, stays.
Inventory Sanitized(Inventory inventory);

}  // namespace kelvoran::inventory
