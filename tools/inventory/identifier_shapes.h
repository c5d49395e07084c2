// Values that identify a machine by their shape alone, whoever's they are:
// IP addresses, hardware addresses and GUIDs, found in any text so that
// --sanitize masks those of other machines too (a peer, a gateway's
// hardware address, a link-local address built from a hardware address).
#pragma once

#include <cstddef>
#include <string_view>

namespace kelvoran::inventory {

// The length of the identifier that starts at `at` in `text`, 0 when none
// does. One starts only where a word starts (the byte before it is no
// letter, digit or part of the same kind of token) and must end where the
// word ends. The shapes, in any letter case:
// - an IPv4 address, four decimal numbers of 0 to 255 joined by '.';
//   0.0.0.0, which stands for none, is not one;
// - an IPv6 address as inet_pton(3) reads it (with '::' and a trailing
//   IPv4 part), without its %zone;
// - a hardware address of 6 or 8 bytes (EUI-48, EUI-64), two hexadecimal
//   digits a byte, joined all by ':' or all by '-', or 3 groups of four
//   digits joined by '.' ("001a.2b3c.4d5e");
// - a GUID of 32 hexadecimal digits, plain or grouped 8-4-4-4-12 by '-'.
std::size_t IdentifierAt(std::string_view text, std::size_t at);

}  // namespace kelvoran::inventory
