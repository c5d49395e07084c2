// An inventory fit to paste into a bug report: what identifies the machine
// or its user is masked wherever it appears, in its own field and inside
// every other text.
#pragma once

#include <string>
#include <string_view>

#include "inventory.h"

namespace kelvoran::inventory {

// Every letter, digit and non-ASCII character becomes 'x'; punctuation and
// spaces stay, so "00-1A-2B-3C-4D-5E" reads "xx-xx-xx-xx-xx-xx".
std::string Masked(std::string_view utf8);

// What stands for the computer name and for each of its dot-separated
// labels: the same whatever the name, so not even its shape shows.
inline constexpr std::string_view kMaskedHostName = "xxxxxxxx";

// Masks the computer name whole, the user name, every IP address and
// gateway, serial numbers, hardware addresses, and adapter names made of a
// hardware address (enx..., wlx...) or of a GUID. Each of these values, in
// any letter case, is then masked inside every other text too: a hardware
// address also with ':', '-', '.' (001a.2b3c.4d5e) or no separators and as
// the EUI-64 interface identifier built from it, a GUID also without its
// dashes. So is every IPv4 and IPv6 address, hardware address and GUID
// shaped as identifier_shapes.h says, whoever's it is. A masked value keeps
// its shape. The address 0.0.0.0, which stands for none, and subnet masks
// stay.
Inventory Sanitized(Inventory inventory);

}  // namespace kelvoran::inventory
