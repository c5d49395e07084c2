#include "network/read.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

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

// One dump request: the header and the fixed part of the message type,
// zero but for the address family, which every fixed part begins with.
bool SendDumpRequest(const NetlinkSocket& socket, std::uint16_t type, std::size_t fixedBytes, unsigned char family,
                     std::uint32_t sequence) {
    std::vector<std::uint8_t> request(NLMSG_SPACE(fixedBytes));
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(fixedBytes));
    header.nlmsg_type = type;
    header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    header.nlmsg_seq = sequence;
    std::memcpy(request.data(), &header, sizeof(header));
    request[NLMSG_HDRLEN] = family;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    const ssize_t sent = sendto(socket.descriptor(), request.data(), header.nlmsg_len, 0,
                                reinterpret_cast<const sockaddr*>(&kernel), sizeof(kernel));
    return sent == static_cast<ssize_t>(header.nlmsg_len);
}

// Walks one datagram, keeping the messages of our request; tells whether
// the dump has ended and how.
std::optional<DumpResult> TakeMessages(const std::uint8_t* data, std::size_t size, std::uint32_t sequence,
                                       bool& interrupted, std::vector<std::uint8_t>& messages) {
    std::size_t offset = 0;
    while (size - offset >= sizeof(nlmsghdr)) {
        nlmsghdr header;
        std::memcpy(&header, data + offset, sizeof(header));
        if (header.nlmsg_len < NLMSG_HDRLEN || header.nlmsg_len > size - offset) {
            return DumpResult::Failed;
        }
        if (header.nlmsg_seq == sequence) {
            if (header.nlmsg_type == NLMSG_DONE) {
                return interrupted ? DumpResult::Interrupted : DumpResult::Complete;
            }
            if (header.nlmsg_type == NLMSG_ERROR) {
                return DumpResult::Failed;
            }
            interrupted = interrupted || (header.nlmsg_flags & NLM_F_DUMP_INTR) != 0;
            messages.insert(messages.end(), data + offset, data + offset + header.nlmsg_len);
            // Each kept message starts aligned, as the parsers expect.
            messages.resize(NLMSG_ALIGN(messages.size()));
        }
        offset += std::min<std::size_t>(NLMSG_ALIGN(header.nlmsg_len), size - offset);
    }
    return std::nullopt;
}

DumpResult ReceiveDump(const NetlinkSocket& socket, std::uint32_t sequence, std::vector<std::uint8_t>& messages) {
    std::vector<std::uint8_t> buffer(kReceiveBytes);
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
            TakeMessages(buffer.data(), static_cast<std::size_t>(received), sequence, interrupted, messages);
        if (ended) {
            return *ended;
        }
    }
}

std::optional<std::vector<std::uint8_t>> Dump(const NetlinkSocket& socket, std::uint16_t type, std::size_t fixedBytes,
                                              unsigned char family, std::uint32_t& sequence) {
    for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
        std::vector<std::uint8_t> messages;
        ++sequence;
        if (!SendDumpRequest(socket, type, fixedBytes, family, sequence)) {
            return std::nullopt;
        }
        switch (ReceiveDump(socket, sequence, messages)) {
        case DumpResult::Complete:
            return messages;
        case DumpResult::Interrupted:
            continue;
        case DumpResult::Failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// What sysfs knows of a link: the kernel's wireless extensions or a cfg80211
// device mark a wireless one, and a link backed by hardware names its driver.
void AddSysfsFacts(LinkFacts& link) {
    if (link.name.empty() || link.name.find('/') != std::string::npos || link.name == "." || link.name == "..") {
        return;
    }
    const std::filesystem::path folder = std::filesystem::path("/sys/class/net") / link.name;
    std::error_code error;
    link.wireless =
        std::filesystem::exists(folder / "wireless", error) || std::filesystem::exists(folder / "phy80211", error);
    const std::filesystem::path driver = std::filesystem::read_symlink(folder / "device" / "driver", error);
    if (!error) {
        link.driver = driver.filename().string();
    }
}

}  // namespace

std::optional<std::vector<AdapterFacts>> ReadAdapters() {
    const NetlinkSocket socket;
    if (!socket.open()) {
        return std::nullopt;
    }
    std::uint32_t sequence = 0;
    const auto links = Dump(socket, RTM_GETLINK, sizeof(ifinfomsg), AF_UNSPEC, sequence);
    const auto addresses = links ? Dump(socket, RTM_GETADDR, sizeof(ifaddrmsg), AF_INET, sequence) : std::nullopt;
    const auto routes = addresses ? Dump(socket, RTM_GETROUTE, sizeof(rtmsg), AF_INET, sequence) : std::nullopt;
    if (!routes) {
        return std::nullopt;
    }
    std::vector<LinkFacts> linkFacts = ParseLinks(*links);
    for (LinkFacts& link : linkFacts) {
        AddSysfsFacts(link);
    }
    return CollectAdapters(linkFacts, ParseIpv4Addresses(*addresses), ParseDefaultRoutes(*routes));
}

}  // namespace kelvoran::linux_layer
