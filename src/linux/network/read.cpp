#include "network/read.h"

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
// A dump that the kernel marks as interrupted by a change of the table is
// asked for again, a few times at most.
constexpr int kDumpAttempts = 3;

class NetlinkSocket {
public:
    NetlinkSocket() : descriptor_(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;
    ~NetlinkSocket() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    bool open() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

enum class DumpResult { Complete, Interrupted, Failed };

// The datagrams of a dump land here; one buffer serves the three dumps.
using ReceiveBuffer = std::span<std::uint8_t>;

// One dump request: the header and the fixed part of the message type, zero
// but for the address family, which every fixed part begins with. A link
// request also asks the kernel to leave out each link's statistics, the
// larger part of a link message and never used here.
bool SendDumpRequest(const NetlinkSocket& socket, std::uint16_t type, std::size_t fixedBytes, unsigned char family,
                     std::uint32_t sequence) {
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
    const ssize_t sent = sendto(socket.descriptor(), request, header.nlmsg_len, 0,
                                reinterpret_cast<const sockaddr*>(&kernel), sizeof(kernel));
    return sent == static_cast<ssize_t>(header.nlmsg_len);
}

// Walks one datagram and hands each run of consecutive messages of our
// request to take(run), in place in the receive buffer: a dump of hundreds
// of links is parsed a datagram at a time, never gathered into one copy.
// Tells whether the dump has ended and how.
template <typename Take>
std::optional<DumpResult> TakeMessages(MessageBytes datagram, std::uint32_t sequence, bool& interrupted, Take& take) {
    std::size_t offset = 0;
    // Our messages not yet handed over lie in [runStart, offset).
    std::size_t runStart = 0;
    const auto handOver = [&] {
        if (offset > runStart) {
            take(datagram.subspan(runStart, offset - runStart));
        }
    };
    while (datagram.size() - offset >= sizeof(nlmsghdr)) {
        nlmsghdr header;
        std::memcpy(&header, datagram.data() + offset, sizeof(header));
        if (header.nlmsg_len < NLMSG_HDRLEN || header.nlmsg_len > datagram.size() - offset) {
            return DumpResult::Failed;
        }
        const std::size_t next =
            offset + std::min<std::size_t>(NLMSG_ALIGN(header.nlmsg_len), datagram.size() - offset);
        if (header.nlmsg_seq != sequence) {
            handOver();
            offset = runStart = next;
            continue;
        }
        if (header.nlmsg_type == NLMSG_DONE) {
            handOver();
            return interrupted ? DumpResult::Interrupted : DumpResult::Complete;
        }
        if (header.nlmsg_type == NLMSG_ERROR) {
            return DumpResult::Failed;
        }
        interrupted = interrupted || (header.nlmsg_flags & NLM_F_DUMP_INTR) != 0;
        offset = next;
    }
    handOver();
    return std::nullopt;
}

template <typename Take>
DumpResult ReceiveDump(const NetlinkSocket& socket, ReceiveBuffer buffer, std::uint32_t sequence, Take& take) {
    bool interrupted = false;
    while (true) {
        iovec part{buffer.data(), buffer.size()};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        const ssize_t received = recvmsg(socket.descriptor(), &message, 0);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0 || (message.msg_flags & MSG_TRUNC) != 0) {
            return DumpResult::Failed;
        }
        const auto ended =
            TakeMessages(MessageBytes(buffer.data(), static_cast<std::size_t>(received)), sequence, interrupted, take);
        if (ended) {
            return *ended;
        }
    }
}

// One table, dumped and parsed a datagram at a time by `parse`, a parser of
// netlink.h.
template <typename Facts>
std::optional<std::vector<Facts>> DumpTable(const NetlinkSocket& socket, ReceiveBuffer buffer, std::uint16_t type,
                                            std::size_t fixedBytes, unsigned char family, std::uint32_t& sequence,
                                            std::vector<Facts> (*parse)(MessageBytes)) {
    for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
        std::vector<Facts> table;
        auto take = [&](MessageBytes run) {
            std::vector<Facts> part = parse(run);
            if (table.empty()) {
                table = std::move(part);
            } else {
                table.insert(table.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
            }
        };
        ++sequence;
        if (!SendDumpRequest(socket, type, fixedBytes, family, sequence)) {
            return std::nullopt;
        }
        switch (ReceiveDump(socket, buffer, sequence, take)) {
        case DumpResult::Complete:
            return table;
        case DumpResult::Interrupted:
            continue;
        case DumpResult::Failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A request about one network device, named as ioctls name it.
bool NameRequest(const LinkFacts& link, ifreq& request) {
    if (link.name.empty() || link.name.size() >= sizeof(request.ifr_name)) {
        return false;
    }
    std::memcpy(request.ifr_name, link.name.data(), link.name.size());
    return true;
}

// What a link's driver says of itself, asked on the netlink socket: the
// kernel answers network-device ioctls on a socket of any family. ethtool
// names the driver of virtual links too (veth, bridge, tun), where sysfs
// names only the driver of a device on a bus. Only an Ethernet link's type
// depends on whether it is wireless, which the wireless extensions tell.
void AddDriverFacts(const NetlinkSocket& socket, LinkFacts& link) {
    ifreq request{};
    if (!NameRequest(link, request)) {
        return;
    }
    ethtool_drvinfo driver{};
    driver.cmd = ETHTOOL_GDRVINFO;
    request.ifr_data = reinterpret_cast<char*>(&driver);
    if (ioctl(socket.descriptor(), SIOCETHTOOL, &request) == 0) {
        link.driver.assign(driver.driver, strnlen(driver.driver, sizeof(driver.driver)));
    }
    if (link.hardwareType == ARPHRD_ETHER) {
        iwreq wireless{};
        std::memcpy(wireless.ifr_name, request.ifr_name, sizeof(wireless.ifr_name));
        link.wireless = ioctl(socket.descriptor(), SIOCGIWNAME, &wireless) == 0;
    }
}

}  // namespace

std::optional<std::vector<AdapterFacts>> ReadAdapters() {
    const NetlinkSocket socket;
    if (!socket.open()) {
        return std::nullopt;
    }
    // Not value-initialised: the kernel writes what is read of it.
    const std::unique_ptr<std::uint8_t[]> storage(new std::uint8_t[kReceiveBytes]);
    const ReceiveBuffer buffer(storage.get(), kReceiveBytes);
    std::uint32_t sequence = 0;
    auto links = DumpTable(socket, buffer, RTM_GETLINK, sizeof(ifinfomsg), AF_UNSPEC, sequence, ParseLinks);
    const auto addresses =
        links ? DumpTable(socket, buffer, RTM_GETADDR, sizeof(ifaddrmsg), AF_INET, sequence, ParseIpv4Addresses)
              : std::nullopt;
    const auto routes =
        addresses ? DumpTable(socket, buffer, RTM_GETROUTE, sizeof(rtmsg), AF_INET, sequence, ParseDefaultRoutes)
                  : std::nullopt;
    if (!routes) {
        return std::nullopt;
    }
    for (LinkFacts& link : *links) {
        if (IsListedLink(link)) {
            AddDriverFacts(socket, link);
        }
    }
    return CollectAdapters(std::move(*links), *addresses, *routes);
}

const std::optional<std::vector<AdapterFacts>>& CallAdapters::Get() {
    if (!read_) {
        adapters_ = ReadAdapters();
        read_ = true;
    }
    return adapters_;
}

}  // namespace kelvoran::linux_layer
