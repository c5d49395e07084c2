// The adapter list GetAdaptersInfo gives, built from the kernel's tables:
// which links are adapters, what each is called and of what type, its
// addresses and gateway, and the chain of IP_ADAPTER_INFO entries written
// into the caller's buffer with Windows' size negotiation. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "network/netlink.h"
#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

struct AdapterFacts {
    DWORD index = 0;
    std::string name;
    std::string description;
    std::vector<BYTE> address;
    UINT type = MIB_IF_TYPE_OTHER;
    // Address and mask, network byte order, in the kernel's order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ipv4;
    std::uint32_t gateway = 0;
};

// The IP Helper type for a link's ARPHRD type; Ethernet framing on a
// wireless interface is IEEE 802.11.
UINT AdapterTypeOf(unsigned hardwareType, bool wireless);

// Whether a link is listed as an adapter: loopback is left out, as Windows
// leaves it out.
bool IsListedLink(const LinkFacts& link);

// The adapters in interface-index order, of the listed links. An adapter's
// gateway is that of its default route with the lowest metric. The address
// and route tables are ordered by index once and searched, so hundreds of
// links cost little more each than two.
std::vector<AdapterFacts> CollectAdapters(std::vector<LinkFacts> links, const std::vector<Ipv4AddressFacts>& addresses,
                                          const std::vector<DefaultRouteFacts>& routes);

// The bytes the chain needs: one entry an adapter and one IP_ADDR_STRING
// for each IPv4 address after an adapter's first.
ULONG AdaptersInfoSize(const std::vector<AdapterFacts>& adapters);

// GetAdaptersInfo: ERROR_NO_DATA without adapters; ERROR_BUFFER_OVERFLOW
// and the size needed when there is no buffer or it is too small; else the
// chain, written into the buffer, and ERROR_SUCCESS.
ULONG WriteAdaptersInfo(const std::vector<AdapterFacts>& adapters, PIP_ADAPTER_INFO buffer, PULONG size);

}  // namespace kelvoran::linux_layer
