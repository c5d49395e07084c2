// The kernel's link, address and route tables, as the rtnetlink dump
// messages carry them. Pure functions of the bytes received; messages of
// other kinds and attributes not used are skipped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelvoran::linux_layer {

struct LinkFacts {
    int index = 0;
    std::string name;
    unsigned hardwareType = 0;  // ARPHRD_*
    unsigned flags = 0;         // IFF_*
    std::vector<std::uint8_t> address;
};

struct Ipv4AddressFacts {
    int index = 0;
    std::uint32_t address = 0;  // network byte order
    unsigned prefixLength = 0;
};

// A next hop of an IPv4 default route of the main table.
struct DefaultRouteFacts {
    int index = 0;
    std::uint32_t gateway = 0;  // network byte order; 0 for a route without one
    std::uint32_t priority = 0;
};

using MessageBytes = std::span<const std::uint8_t>;

// Whether a link is listed as an adapter: loopback is left out, by its
// flag or its type, and so is a link without a valid index.
bool IsListedLink(int index, unsigned hardwareType, unsigned flags);
inline bool IsListedLink(const LinkFacts& link) { return IsListedLink(link.index, link.hardwareType, link.flags); }

// Each parser appends what the messages give to a table: a dump arrives in
// several datagrams, and its table grows in place rather than by a vector
// for each of them.
// RTM_NEWLINK messages.
void AppendLinks(MessageBytes messages, std::vector<LinkFacts>& links);
// The links of RTM_NEWLINK messages that are listed as adapters, counted
// from their fixed headers alone.
void CountListedLinks(MessageBytes messages, std::int32_t& count);
// RTM_NEWADDR messages of family AF_INET, in the kernel's order.
void AppendIpv4Addresses(MessageBytes messages, std::vector<Ipv4AddressFacts>& addresses);
// RTM_NEWROUTE messages: the unicast IPv4 routes to 0.0.0.0/0 in the main
// table, one entry for each next hop of a multipath route.
void AppendDefaultRoutes(MessageBytes messages, std::vector<DefaultRouteFacts>& routes);

}  // namespace kelvoran::linux_layer
