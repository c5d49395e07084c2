/*
 * Joins link, address and default-route records into adapter records and lays these out as a
 * linked chain in one caller-supplied buffer. CollectAdapters drops unlisted links, puts the rest
 * in index order and looks up each link's addresses and routes by that index. WriteAdaptersInfo
 * then takes the finished records, gets the byte count from AdaptersInfoSize and fills the buffer
 * through WriteEntry. The size and the writing must count further addresses alike, because the
 * writing relies on that size alone. Nothing is kept between calls.
 */
#include "network/adapters.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <net/if_arp.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

#include "dotted_address.h"

namespace kelvoran::linux_layer {

namespace {

static_assert(sizeof(IP_ADAPTER_INFO) % alignof(IP_ADDR_STRING) == 0,
              "address strings placed after the entries stay aligned");

// The mask is built in host order and then turned into network order, like the addresses beside
// it. A length of 24 gives ~0u << 8, or 0xFFFFFF00, which is 255.255.255.0. Zero is handled apart
// because shifting a 32-bit value by 32 is undefined, and lengths above 32 count as 32.
std::uint32_t MaskOf(unsigned prefixLength) {
    if (prefixLength == 0) {
        return 0;
    }
    return htonl(prefixLength >= 32 ? 0xFFFFFFFFu : ~0u << (32 - prefixLength));
}

// Either sign is enough, the interface flag or the hardware type.
bool IsLoopback(const LinkFacts& link) {
    return (link.flags & IFF_LOOPBACK) != 0 || link.hardwareType == ARPHRD_LOOPBACK;
}

// Text too long for the field is cut so that the terminator still fits: a 10-byte text in an
// 8-byte field keeps its first 7 bytes.
template <std::size_t Width>
void CopyBounded(char (&field)[Width], const std::string& text) {
    const std::size_t length = std::min(text.size(), Width - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

void PutDotted(IP_ADDRESS_STRING& field, std::uint32_t address) {
    // Ties the field to the size WriteDotted works with, so a change to either one stops the
    // build.
    static_assert(sizeof(field.String) == kDottedBytes);
    WriteDotted(address, field.String);
}

void PutAddress(IP_ADDR_STRING& entry, std::uint32_t address, std::uint32_t mask) {
    PutDotted(entry.IpAddress, address);
    PutDotted(entry.IpMask, mask);
}

// Orders table entries, and finds them, by interface index.
struct IndexLess {
    template <typename Entry>
    bool operator()(const Entry& a, const Entry& b) const {
        return a.index < b.index;
    }
    // equal_range compares an entry with the index and the index with an entry, so it needs both
    // this overload and the next.
    template <typename Entry>
    bool operator()(const Entry& a, int index) const {
        return a.index < index;
    }
    template <typename Entry>
    bool operator()(int index, const Entry& b) const {
        return index < b.index;
    }
};

// The entries of one interface index in a table ordered by index.
template <typename Entry>
std::span<const Entry> EntriesOf(int index, std::span<const Entry> byIndex) {
    const auto [first, last] = std::equal_range(byIndex.begin(), byIndex.end(), index, IndexLess{});
    // Empty when the index has no entries, which callers take as no addresses or no routes.
    return std::span<const Entry>(first, last);
}

// The table ordered by interface index; entries of one index keep the
// kernel's order. The kernel mostly dumps in index order already, and then
// the table is used as it is, with no copy and no sort (a stable sort
// allocates even for input already in order); else the sorted copy is made
// in `sorted`.
template <typename Entry>
std::span<const Entry> ByIndex(const std::vector<Entry>& entries, std::vector<Entry>& sorted) {
    if (std::is_sorted(entries.begin(), entries.end(), IndexLess{})) {
        // The result points into either `entries` or `sorted`, so both must outlive it and stay
        // unchanged while it is used.
        return entries;
    }
    sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), IndexLess{});
    return sorted;
}

// The lowest priority number wins, and the strict comparison keeps the first of equals: priorities
// 100, 50, 50 pick the second route. Without routes the gateway is 0.
std::uint32_t GatewayOf(std::span<const DefaultRouteFacts> routes) {
    const DefaultRouteFacts* best = nullptr;
    for (const DefaultRouteFacts& route : routes) {
        if (best == nullptr || route.priority < best->priority) {
            best = &route;
        }
    }
    return best != nullptr ? best->gateway : 0;
}

// Writes one entry; further IPv4 addresses go into the address strings at
// `spare`, which moves past those used.
void WriteEntry(const AdapterFacts& adapter, IP_ADAPTER_INFO& entry, IP_ADDR_STRING*& spare) {
    entry.ComboIndex = adapter.index;
    entry.Index = adapter.index;
    CopyBounded(entry.AdapterName, adapter.name);
    CopyBounded(entry.Description, adapter.description);
    // A hardware address longer than the field is cut, and the stated length is that of the bytes
    // really copied.
    entry.AddressLength = static_cast<UINT>(std::min(adapter.address.size(), sizeof(entry.Address)));
    std::memcpy(entry.Address, adapter.address.data(), entry.AddressLength);
    entry.Type = adapter.type;
    // Windows shows an adapter without an address as 0.0.0.0 with mask 0.0.0.0.
    PutAddress(entry.IpAddressList, 0, 0);
    IP_ADDR_STRING* previous = nullptr;
    // The first address replaces the zeros in the entry itself; each later one takes the next
    // spare string and is linked from the one before. Three addresses thus use the entry's own
    // string and two spares. The last Next stays null from the caller's memset.
    for (const auto& [address, mask] : adapter.ipv4) {
        IP_ADDR_STRING* slot = previous == nullptr ? &entry.IpAddressList : spare++;
        PutAddress(*slot, address, mask);
        if (previous != nullptr) {
            previous->Next = slot;
        }
        previous = slot;
    }
    PutAddress(entry.GatewayList, adapter.gateway, 0xFFFFFFFFu);
}

}  // namespace

UINT AdapterTypeOf(unsigned hardwareType, bool wireless) {
    switch (hardwareType) {
    case ARPHRD_ETHER:
        return wireless ? IF_TYPE_IEEE80211 : MIB_IF_TYPE_ETHERNET;
    // These hardware types already mean 802.11 framing, so the wireless flag is not consulted.
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
        return IF_TYPE_IEEE80211;
    case ARPHRD_IEEE802:
    case ARPHRD_IEEE802_TR:
        return MIB_IF_TYPE_TOKENRING;
    case ARPHRD_FDDI:
        return MIB_IF_TYPE_FDDI;
    case ARPHRD_PPP:
        return MIB_IF_TYPE_PPP;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
    case ARPHRD_SLIP6:
    case ARPHRD_CSLIP6:
        return MIB_IF_TYPE_SLIP;
    case ARPHRD_LOOPBACK:
        return MIB_IF_TYPE_LOOPBACK;
    default:
        return MIB_IF_TYPE_OTHER;
    }
}

bool IsListedLink(const LinkFacts& link) { return !IsLoopback(link) && link.index > 0; }

std::vector<AdapterFacts> CollectAdapters(std::vector<LinkFacts> links, const std::vector<Ipv4AddressFacts>& addresses,
                                          const std::vector<DefaultRouteFacts>& routes) {
    // Pointers are sorted instead of the records themselves; `links` must not grow or shrink while
    // they are in use.
    std::vector<LinkFacts*> listed;
    listed.reserve(links.size());
    for (LinkFacts& link : links) {
        if (IsListedLink(link)) {
            listed.push_back(&link);
        }
    }
    const auto linkLess = [](const LinkFacts* a, const LinkFacts* b) { return a->index < b->index; };
    if (!std::is_sorted(listed.begin(), listed.end(), linkLess)) {
        std::stable_sort(listed.begin(), listed.end(), linkLess);
    }
    // Declared here because the spans below may point into them until the loop ends.
    std::vector<Ipv4AddressFacts> sortedAddresses;
    std::vector<DefaultRouteFacts> sortedRoutes;
    const std::span<const Ipv4AddressFacts> addressesByIndex = ByIndex(addresses, sortedAddresses);
    const std::span<const DefaultRouteFacts> routesByIndex = ByIndex(routes, sortedRoutes);

    std::vector<AdapterFacts> adapters;
    adapters.reserve(listed.size());
    for (LinkFacts* link : listed) {
        AdapterFacts adapter;
        adapter.index = static_cast<DWORD>(link->index);
        // Must come before the name is moved from, since a link without a driver name uses its own
        // name as description.
        adapter.description = link->driver.empty() ? link->name : std::move(link->driver);
        adapter.name = std::move(link->name);
        adapter.address = std::move(link->address);
        adapter.type = AdapterTypeOf(link->hardwareType, link->wireless);
        const auto linkAddresses = EntriesOf(link->index, addressesByIndex);
        adapter.ipv4.reserve(linkAddresses.size());
        for (const Ipv4AddressFacts& entry : linkAddresses) {
            adapter.ipv4.emplace_back(entry.address, MaskOf(entry.prefixLength));
        }
        adapter.gateway = GatewayOf(EntriesOf(link->index, routesByIndex));
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

// The first address lives inside the entry, so adapters with one and three addresses need two
// entries and two further strings; one without addresses adds no string.
ULONG AdaptersInfoSize(const std::vector<AdapterFacts>& adapters) {
    std::size_t bytes = adapters.size() * sizeof(IP_ADAPTER_INFO);
    for (const AdapterFacts& adapter : adapters) {
        if (adapter.ipv4.size() > 1) {
            bytes += (adapter.ipv4.size() - 1) * sizeof(IP_ADDR_STRING);
        }
    }
    return static_cast<ULONG>(bytes);
}

ULONG WriteAdaptersInfo(const std::vector<AdapterFacts>& adapters, PIP_ADAPTER_INFO buffer, PULONG size) {
    if (size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // Tested before the buffer, so an empty list gives ERROR_NO_DATA even to a size query, and
    // *size is left as it was.
    if (adapters.empty()) {
        return ERROR_NO_DATA;
    }
    const ULONG needed = AdaptersInfoSize(adapters);
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    // Clears the fields WriteEntry does not set and makes each Next null to begin with. Bytes past
    // `needed` are not touched.
    std::memset(static_cast<void*>(buffer), 0, needed);
    // Further addresses of all adapters share the area right after the last entry; WriteEntry
    // advances `spare` by reference, so each adapter continues where the one before stopped.
    auto* spare = reinterpret_cast<IP_ADDR_STRING*>(buffer + adapters.size());
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        WriteEntry(adapters[i], buffer[i], spare);
        buffer[i].Next = i + 1 < adapters.size() ? &buffer[i + 1] : nullptr;
    }
    return ERROR_SUCCESS;
}

}  // namespace kelvoran::linux_layer
