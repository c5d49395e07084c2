// The network adapters of the calling thread's network namespace, read
// from the kernel's tables over rtnetlink: the count from one link dump,
// and one adapter from a link dump, its own link's two ioctls (driver
// name, wireless extensions), and address and route dumps of that link.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "facts/facts.h"
#include "network/netlink.h"
#include "network/route_socket.h"

namespace kelvoran::linux_layer {

// The IANA interface type (ifType) of a link's ARPHRD type: Ethernet
// framing on a wireless interface is IEEE 802.11.
std::uint32_t AdapterTypeOf(unsigned hardwareType, bool wireless);

// Whether a link is wireless, from its answer to SIOCGIWNAME: a driver with
// wireless extensions (cfg80211's compatibility layer among them) succeeds
// and names its protocol ("IEEE 802.11"); every other driver refuses.
bool IsWirelessAnswer(int result, const char* protocol);

// The listed link a position selects (SelectListEntry), the listed links
// taken in interface-index order; none when it selects none.
std::optional<LinkFacts> SelectLink(std::vector<LinkFacts> links, std::int32_t position);

// The mask of a prefix length, in network byte order.
std::uint32_t MaskOf(unsigned prefixLength);

// An IPv4 address, given in network byte order, as dotted text.
std::string DottedIpv4(std::uint32_t address);

// What the tables say of one link: its first IPv4 address and that
// address's mask, and the gateway of its default route of the lowest
// metric. Entries of other links are passed over, for a kernel that sent
// them all.
void PutAddressOf(int index, std::span<const Ipv4AddressFacts> addresses, AdapterFacts& adapter);
void PutGatewayOf(int index, std::span<const DefaultRouteFacts> routes, AdapterFacts& adapter);

// How many links are listed; none when the link table cannot be read.
std::optional<std::int32_t> CountAdapters(DumpSocket& socket);
// The adapter a position selects; none when it selects none or the tables
// cannot be read.
std::optional<AdapterFacts> ReadAdapter(RouteSocket& socket, std::int32_t position);

// The same, on a socket of the calling thread's network namespace.
std::optional<std::int32_t> CountAdapters();
std::optional<AdapterFacts> ReadAdapter(std::int32_t position);

}  // namespace kelvoran::linux_layer
