// The host's address as the system's name service gives it.
#pragma once

#include <optional>
#include <string>

namespace kelvoran::linux_layer {

// The first IPv4 address getaddrinfo gives for the name, dotted; none when
// it resolves to no IPv4 address.
std::optional<std::string> FirstIpv4AddressOf(const std::string& name);

// The first IPv4 address of the kernel's host name; none when there is no
// host name or it does not resolve.
std::optional<std::string> ReadHostAddress();

}  // namespace kelvoran::linux_layer
