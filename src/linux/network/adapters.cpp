#include "network/adapters.h"

#include <arpa/inet.h>
#include <linux/ethtool.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
// After net/if.h, which it then leaves to define the interface structures.
#include <linux/wireless.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace kelvoran::linux_layer {

namespace {

// The IANA ifType numbers the adapters are given.
constexpr std::uint32_t kOther = 1;
constexpr std::uint32_t kEthernet = 6;
constexpr std::uint32_t kTokenRing = 9;
constexpr std::uint32_t kFddi = 15;
constexpr std::uint32_t kPpp = 23;
constexpr std::uint32_t kSlip = 28;
constexpr std::uint32_t kIeee80211 = 71;

constexpr std::size_t kReceiveBytes = 64 * 1024;

// A receive buffer of the size a dump datagram may reach, not
// value-initialised: the kernel writes what is read of it.
class ReceiveBuffer {
public:
    ReceiveBuffer() : storage_(new std::uint8_t[kReceiveBytes]) {}
    std::span<std::uint8_t> bytes() { return {storage_.get(), kReceiveBytes}; }

private:
    std::unique_ptr<std::uint8_t[]> storage_;
};

// A request about one network device, named as ioctls name it.
bool NameRequest(const std::string& name, char (&field)[IFNAMSIZ]) {
    if (name.empty() || name.size() >= sizeof(field)) {
        return false;
    }
    std::memcpy(field, name.data(), name.size());
    return true;
}

// ethtool names the driver of virtual links too (veth, bridge, tun), where
// sysfs names only the driver of a device on a bus. A link that does not
// answer is described by its name.
std::string DescriptionOf(RouteSocket& socket, const LinkFacts& link) {
    ifreq request{};
    ethtool_drvinfo driver{};
    driver.cmd = ETHTOOL_GDRVINFO;
    request.ifr_data = reinterpret_cast<char*>(&driver);
    if (NameRequest(link.name, request.ifr_name) && socket.AskDevice(SIOCETHTOOL, &request) == 0) {
        const std::size_t length = strnlen(driver.driver, sizeof(driver.driver));
        if (length > 0) {
            return std::string(driver.driver, length);
        }
    }
    return link.name;
}

// Only an Ethernet link's type depends on whether it is wireless, so only
// it is asked.
bool IsWireless(RouteSocket& socket, const LinkFacts& link) {
    iwreq wireless{};
    if (link.hardwareType != ARPHRD_ETHER || !NameRequest(link.name, wireless.ifr_name)) {
        return false;
    }
    const int result = socket.AskDevice(SIOCGIWNAME, &wireless);
    // The answer's last byte is kept a terminator, whatever the driver wrote.
    wireless.u.name[sizeof(wireless.u.name) - 1] = '\0';
    return IsWirelessAnswer(result, wireless.u.name);
}

}  // namespace

std::uint32_t AdapterTypeOf(unsigned hardwareType, bool wireless) {
    switch (hardwareType) {
    case ARPHRD_ETHER:
        return wireless ? kIeee80211 : kEthernet;
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
        return kIeee80211;
    case ARPHRD_IEEE802:
    case ARPHRD_IEEE802_TR:
        return kTokenRing;
    case ARPHRD_FDDI:
        return kFddi;
    case ARPHRD_PPP:
        return kPpp;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
    case ARPHRD_SLIP6:
    case ARPHRD_CSLIP6:
        return kSlip;
    default:
        return kOther;
    }
}

bool IsWirelessAnswer(int result, const char* protocol) { return result == 0 && protocol[0] != '\0'; }

std::optional<LinkFacts> SelectLink(std::vector<LinkFacts> links, std::int32_t position) {
    std::erase_if(links, [](const LinkFacts& link) { return !IsListedLink(link); });
    const auto selected = SelectListEntry(position, links.size());
    if (!selected) {
        return std::nullopt;
    }
    // The kernel mostly dumps in index order already (always since Linux
    // 6.6); else only the selected entry is put in its place.
    const auto byIndex = [](const LinkFacts& a, const LinkFacts& b) { return a.index < b.index; };
    const auto at = links.begin() + static_cast<std::ptrdiff_t>(*selected);
    if (!std::is_sorted(links.begin(), links.end(), byIndex)) {
        std::nth_element(links.begin(), at, links.end(), byIndex);
    }
    return std::move(*at);
}

// The mask is built in host order and then turned into network order, like the addresses beside
// it. A length of 24 gives ~0u << 8, or 0xFFFFFF00, which is 255.255.255.0. Zero is handled apart
// because shifting a 32-bit value by 32 is undefined, and lengths above 32 count as 32.
std::uint32_t MaskOf(unsigned prefixLength) {
    if (prefixLength == 0) {
        return 0;
    }
    return htonl(prefixLength >= 32 ? 0xFFFFFFFFu : ~0u << (32 - prefixLength));
}

std::string DottedIpv4(std::uint32_t address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

void PutAddressOf(int index, std::span<const Ipv4AddressFacts> addresses, AdapterFacts& adapter) {
    const auto first = std::find_if(addresses.begin(), addresses.end(),
                                    [index](const Ipv4AddressFacts& entry) { return entry.index == index; });
    if (first != addresses.end()) {
        adapter.ipAddress = DottedIpv4(first->address);
        adapter.subnetMask = DottedIpv4(MaskOf(first->prefixLength));
    }
}

// A default route without a gateway (a point-to-point link's) leaves the
// gateway missing: the link has none.
void PutGatewayOf(int index, std::span<const DefaultRouteFacts> routes, AdapterFacts& adapter) {
    const DefaultRouteFacts* best = nullptr;
    for (const DefaultRouteFacts& route : routes) {
        if (route.index == index && (best == nullptr || route.priority < best->priority)) {
            best = &route;
        }
    }
    if (best != nullptr && best->gateway != 0) {
        adapter.gateway = DottedIpv4(best->gateway);
    }
}

std::optional<std::int32_t> CountAdapters(DumpSocket& socket) {
    ReceiveBuffer buffer;
    std::uint32_t sequence = 0;
    std::int32_t count = 0;
    if (!DumpTable(
            socket, buffer.bytes(), DumpRequest{RTM_GETLINK, AF_UNSPEC, 0}, sequence, [&] { count = 0; },
            [&](MessageBytes run) { CountListedLinks(run, count); })) {
        return std::nullopt;
    }
    return count;
}

std::optional<AdapterFacts> ReadAdapter(RouteSocket& socket, std::int32_t position) {
    ReceiveBuffer buffer;
    std::uint32_t sequence = 0;
    auto links = DumpTable(socket, buffer.bytes(), DumpRequest{RTM_GETLINK, AF_UNSPEC, 0}, sequence, AppendLinks);
    if (!links) {
        return std::nullopt;
    }
    const auto link = SelectLink(std::move(*links), position);
    if (!link) {
        return std::nullopt;
    }
    AdapterFacts adapter;
    adapter.name = link->name;
    adapter.description = DescriptionOf(socket, *link);
    adapter.type = AdapterTypeOf(link->hardwareType, IsWireless(socket, *link));
    if (link->address.size() == 6) {
        std::array<std::uint8_t, 6> mac{};
        std::copy(link->address.begin(), link->address.end(), mac.begin());
        adapter.hardwareAddress = mac;
    }
    // A table that cannot be read leaves its facts missing; the link's
    // own facts stand.
    if (const auto addresses = DumpTable(socket, buffer.bytes(), DumpRequest{RTM_GETADDR, AF_INET, link->index},
                                         sequence, AppendIpv4Addresses)) {
        PutAddressOf(link->index, *addresses, adapter);
    }
    if (const auto routes = DumpTable(socket, buffer.bytes(), DumpRequest{RTM_GETROUTE, AF_INET, link->index}, sequence,
                                      AppendDefaultRoutes)) {
        PutGatewayOf(link->index, *routes, adapter);
    }
    return adapter;
}

std::optional<std::int32_t> CountAdapters() {
    NetlinkSocket socket(NetlinkSocket::Checking::Lenient);
    return socket.open() ? CountAdapters(socket) : std::nullopt;
}

std::optional<AdapterFacts> ReadAdapter(std::int32_t position) {
    NetlinkSocket socket(NetlinkSocket::Checking::StrictWhereAllowed);
    return socket.open() ? ReadAdapter(socket, position) : std::nullopt;
}

}  // namespace kelvoran::linux_layer
