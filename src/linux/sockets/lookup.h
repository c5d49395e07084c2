// Looks a host name up in the system's name service, IPv4 only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvoran::linux_layer {

// The name's IPv4 addresses, network byte order, each once, in the
// service's order; none when it resolves to no IPv4 address.
std::optional<std::vector<std::uint32_t>> ResolveIpv4(const std::string& name);

}  // namespace kelvoran::linux_layer
