#include "network/adapter_tables.h"

#include <linux/ethtool.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
// After net/if.h, which it then leaves to define the interface structures.
#include <linux/wireless.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kelvoran::linux_layer {

namespace {

constexpr std::size_t kReceiveBytes = 64 * 1024;

// The kernel's rtnetlink socket of the calling thread's network namespace.
class NetlinkSocket final : public RouteSocket {
public:
    NetlinkSocket() : descriptor_(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~NetlinkSocket() override {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    bool open() const { return descriptor_ >= 0; }

    // The header and the fixed part of the message type, zero but for the
    // address family, which every fixed part begins with. A link request
    // also asks the kernel to leave out the links' per-family statistics;
    // IFLA_STATS and IFLA_STATS64 come all the same.
    bool SendDumpRequest(std::uint16_t type, std::size_t fixedBytes, unsigned char family,
                         std::uint32_t sequence) override {
        constexpr std::size_t kLargestFixedPart = std::max({sizeof(ifinfomsg), sizeof(ifaddrmsg), sizeof(rtmsg)});
        if (fixedBytes > kLargestFixedPart) {
            return false;
        }
        alignas(nlmsghdr) std::uint8_t request[NLMSG_SPACE(kLargestFixedPart) + RTA_SPACE(sizeof(std::uint32_t))] = {};
        nlmsghdr header{};
        header.nlmsg_len = static_cast<std::uint32_t>(NLMSG_SPACE(fixedBytes));
        header.nlmsg_type = type;
        header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
        header.nlmsg_seq = sequence;
        request[NLMSG_HDRLEN] = family;
        if (type == RTM_GETLINK) {
            rtattr mask{};
            mask.rta_len = RTA_LENGTH(sizeof(std::uint32_t));
            mask.rta_type = IFLA_EXT_MASK;
            const std::uint32_t filter = RTEXT_FILTER_SKIP_STATS;
            std::memcpy(request + header.nlmsg_len, &mask, sizeof(mask));
            std::memcpy(request + header.nlmsg_len + RTA_LENGTH(0), &filter, sizeof(filter));
            header.nlmsg_len += RTA_SPACE(sizeof(filter));
        }
        std::memcpy(request, &header, sizeof(header));
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        const ssize_t sent = sendto(descriptor_, request, header.nlmsg_len, 0,
                                    reinterpret_cast<const sockaddr*>(&kernel), sizeof(kernel));
        return sent == static_cast<ssize_t>(header.nlmsg_len);
    }

    long ReceiveDatagram(std::span<std::uint8_t> buffer) override {
        while (true) {
            iovec part{buffer.data(), buffer.size()};
            msghdr message{};
            message.msg_iov = &part;
            message.msg_iovlen = 1;
            const ssize_t received = recvmsg(descriptor_, &message, 0);
            if (received < 0 && errno == EINTR) {
                continue;
            }
            return received < 0 || (message.msg_flags & MSG_TRUNC) != 0 ? -1 : static_cast<long>(received);
        }
    }

    // The kernel answers network-device ioctls on a socket of any family.
    int AskDevice(unsigned long request, void* argument) override { return ioctl(descriptor_, request, argument); }

private:
    int descriptor_;
};

// A request about one network device, named as ioctls name it.
bool NameRequest(const LinkFacts& link, ifreq& request) {
    if (link.name.empty() || link.name.size() >= sizeof(request.ifr_name)) {
        return false;
    }
    std::memcpy(request.ifr_name, link.name.data(), link.name.size());
    return true;
}

}  // namespace

bool IsWirelessAnswer(int result, const char* protocol) { return result == 0 && protocol[0] != '\0'; }

// ethtool names the driver of virtual links too (veth, bridge, tun), where
// sysfs names only the driver of a device on a bus. Only an Ethernet link's
// type depends on whether it is wireless, so only it is asked.
void AskDriverFacts(RouteSocket& socket, LinkFacts& link) {
    ifreq request{};
    if (!NameRequest(link, request)) {
        return;
    }
    ethtool_drvinfo driver{};
    driver.cmd = ETHTOOL_GDRVINFO;
    request.ifr_data = reinterpret_cast<char*>(&driver);
    if (socket.AskDevice(SIOCETHTOOL, &request) == 0) {
        link.driver.assign(driver.driver, strnlen(driver.driver, sizeof(driver.driver)));
    }
    if (link.hardwareType == ARPHRD_ETHER) {
        iwreq wireless{};
        std::memcpy(wireless.ifr_name, request.ifr_name, sizeof(wireless.ifr_name));
        const int result = socket.AskDevice(SIOCGIWNAME, &wireless);
        // The answer's last byte is kept a terminator, whatever the driver wrote.
        wireless.u.name[sizeof(wireless.u.name) - 1] = '\0';
        link.wireless = IsWirelessAnswer(result, wireless.u.name);
    }
}

std::optional<std::vector<AdapterFacts>> ReadAdapters(RouteSocket& socket) {
    // Not value-initialised: the kernel writes what is read of it.
    const std::unique_ptr<std::uint8_t[]> storage(new std::uint8_t[kReceiveBytes]);
    const std::span<std::uint8_t> buffer(storage.get(), kReceiveBytes);
    std::uint32_t sequence = 0;
    auto links = DumpTable(socket, buffer, RTM_GETLINK, sizeof(ifinfomsg), AF_UNSPEC, sequence, AppendLinks);
    const auto addresses =
        links ? DumpTable(socket, buffer, RTM_GETADDR, sizeof(ifaddrmsg), AF_INET, sequence, AppendIpv4Addresses)
              : std::nullopt;
    const auto routes =
        addresses ? DumpTable(socket, buffer, RTM_GETROUTE, sizeof(rtmsg), AF_INET, sequence, AppendDefaultRoutes)
                  : std::nullopt;
    if (!routes) {
        return std::nullopt;
    }
    for (LinkFacts& link : *links) {
        if (IsListedLink(link)) {
            AskDriverFacts(socket, link);
        }
    }
    return CollectAdapters(std::move(*links), *addresses, *routes);
}

std::optional<std::vector<AdapterFacts>> ReadAdapters() {
    NetlinkSocket socket;
    if (!socket.open()) {
        return std::nullopt;
    }
    return ReadAdapters(socket);
}

const std::optional<std::vector<AdapterFacts>>& CallAdapters::Get() {
    if (!read_) {
        adapters_ = ReadAdapters();
        read_ = true;
    }
    return adapters_;
}

}  // namespace kelvoran::linux_layer
