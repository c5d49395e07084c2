/*
 * Builds rtnetlink dump requests as bytes and exchanges them, their answers and device ioctls with
 * the kernel over one netlink descriptor. The constructor opens the descriptor and finds out
 * whether strict checking can be had; SendDumpRequest passes that on to WriteDumpRequest, which
 * narrows a dump to one link just in that case. The answers then come back a datagram at a time
 * through ReceiveDatagram. Sends, receives and ioctls that a signal interrupts are repeated, so
 * callers do not have to handle EINTR.
 */
#include "network/route_socket.h"

#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kelvoran::linux_layer {

namespace {

// Appends one attribute of a 32-bit value at `length`, which moves past it.
void PutU32Attribute(std::span<std::uint8_t> out, std::size_t& length, std::uint16_t type, std::uint32_t value) {
    rtattr attribute{};
    attribute.rta_len = RTA_LENGTH(sizeof(value));
    attribute.rta_type = type;
    std::memcpy(out.data() + length, &attribute, sizeof(attribute));
    // RTA_LENGTH(0) is the aligned size of the attribute header, so the value starts right behind
    // it. There is no bounds check here: WriteDumpRequest has made sure of the room.
    std::memcpy(out.data() + length + RTA_LENGTH(0), &value, sizeof(value));
    length += RTA_SPACE(sizeof(value));
}

// The fixed part of the request, zero but for what filters the dump.
template <typename Fixed>
void PutFixed(std::span<std::uint8_t> out, std::size_t& length, const Fixed& fixed) {
    std::memcpy(out.data() + length, &fixed, sizeof(fixed));
    length += NLMSG_ALIGN(sizeof(fixed));
}

}  // namespace

std::size_t WriteDumpRequest(const DumpRequest& request, std::uint32_t sequence, bool strict,
                             std::span<std::uint8_t> out) {
    // The longest request: a 16-byte header, the 16 bytes of ifinfomsg and one 8-byte attribute
    // make 40, which the 64-byte buffer of SendDumpRequest holds.
    constexpr std::size_t kLargest =
        NLMSG_SPACE(std::max({sizeof(ifinfomsg), sizeof(ifaddrmsg), sizeof(rtmsg)})) + RTA_SPACE(sizeof(std::uint32_t));
    if (out.size() < kLargest) {
        return 0;
    }
    // Clears the alignment gaps as well, so no stale bytes of the caller's buffer are sent.
    std::memset(out.data(), 0, kLargest);
    std::size_t length = NLMSG_HDRLEN;
    // Without strict checking the request names no link, and the reader has to filter the entries.
    // A link request carries no index in either case.
    const bool oneLink = strict && request.linkIndex > 0;
    switch (request.type) {
    case RTM_GETLINK: {
        ifinfomsg link{};
        link.ifi_family = request.family;
        PutFixed(out, length, link);
        // The links' statistics are not wanted; IFLA_STATS and IFLA_STATS64
        // come all the same.
        PutU32Attribute(out, length, IFLA_EXT_MASK, RTEXT_FILTER_SKIP_STATS);
        break;
    }
    case RTM_GETADDR: {
        ifaddrmsg address{};
        address.ifa_family = request.family;
        address.ifa_index = oneLink ? static_cast<std::uint32_t>(request.linkIndex) : 0;
        PutFixed(out, length, address);
        break;
    }
    case RTM_GETROUTE: {
        rtmsg route{};
        route.rtm_family = request.family;
        if (oneLink) {
            route.rtm_table = RT_TABLE_MAIN;
            route.rtm_type = RTN_UNICAST;
        }
        PutFixed(out, length, route);
        if (oneLink) {
            PutU32Attribute(out, length, RTA_OIF, static_cast<std::uint32_t>(request.linkIndex));
        }
        break;
    }
    default:
        return 0;
    }
    // Written last, because the length is known only after the fixed part and the attributes are
    // in place.
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(length);
    header.nlmsg_type = request.type;
    header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    header.nlmsg_seq = sequence;
    std::memcpy(out.data(), &header, sizeof(header));
    return length;
}

NetlinkSocket::NetlinkSocket(Checking checking)
    : descriptor_(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {
    if (descriptor_ >= 0 && checking == Checking::StrictWhereAllowed) {
        const int on = 1;
        // A refusal is no error: strict_ stays false and later requests ask for the whole table.
        strict_ = setsockopt(descriptor_, SOL_NETLINK, NETLINK_GET_STRICT_CHK, &on, sizeof(on)) == 0;
    }
}

NetlinkSocket::~NetlinkSocket() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

bool NetlinkSocket::SendDumpRequest(const DumpRequest& request, std::uint32_t sequence) {
    alignas(nlmsghdr) std::uint8_t bytes[64];
    const std::size_t length = WriteDumpRequest(request, sequence, strict_, bytes);
    if (length == 0) {
        return false;
    }
    // The port id left at zero addresses the kernel.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    while (true) {
        const ssize_t sent =
            sendto(descriptor_, bytes, length, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof(kernel));
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        return sent == static_cast<ssize_t>(length);
    }
}

long NetlinkSocket::ReceiveDatagram(std::span<std::uint8_t> buffer) {
    while (true) {
        iovec part{buffer.data(), buffer.size()};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        const ssize_t received = recvmsg(descriptor_, &message, 0);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        // A datagram cut to the buffer's size counts as a failure, since the messages lost from
        // its end would be missing from the table.
        return received < 0 || (message.msg_flags & MSG_TRUNC) != 0 ? -1 : static_cast<long>(received);
    }
}

// The kernel answers network-device ioctls on a socket of any family.
int NetlinkSocket::AskDevice(unsigned long request, void* argument) {
    while (true) {
        const int result = ioctl(descriptor_, request, argument);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        // Positive results of the ioctl are folded into 0, so callers can compare with 0 for
        // success.
        return result < 0 ? -1 : 0;
    }
}

}  // namespace kelvoran::linux_layer
