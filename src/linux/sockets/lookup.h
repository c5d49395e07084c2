// Looks a host name up in the system's name service, IPv4 only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvoran::linux_layer {

struct ResolvedHost {
    std::string canonicalName;
    std::vector<std::uint32_t> addresses;  // network byte order, in the service's order
};

// None when the name does not resolve to any IPv4 address.
std::optional<ResolvedHost> ResolveIpv4(const std::string& name);

}  // namespace kelvoran::linux_layer
