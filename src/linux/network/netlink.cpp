#include "network/netlink.h"

#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>

namespace kelvoran::linux_layer {

namespace {

// Copies a fixed structure out of the bytes, which need not be aligned
// for it; none when the bytes are too few.
template <typename Header>
std::optional<Header> Read(MessageBytes bytes) {
    if (bytes.size() < sizeof(Header)) {
        return std::nullopt;
    }
    Header header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    return header;
}

// The bytes are kept as they lie, so an address stays in network order while an index or priority
// is read in host order. Fewer than four bytes give 0.
std::uint32_t ReadU32(MessageBytes bytes) { return Read<std::uint32_t>(bytes).value_or(0); }

// Calls visit(body) for each message of the given type; a truncated or
// malformed message ends the walk.
template <typename Visit>
void ForEachMessage(MessageBytes bytes, std::uint16_t type, Visit visit) {
    std::size_t offset = 0;
    while (const auto header = Read<nlmsghdr>(bytes.subspan(offset))) {
        // A length below the header size could keep the walk from advancing, and one beyond the
        // bytes left would reach outside them.
        if (header->nlmsg_len < NLMSG_HDRLEN || header->nlmsg_len > bytes.size() - offset) {
            return;
        }
        if (header->nlmsg_type == type) {
            visit(bytes.subspan(offset + NLMSG_HDRLEN, header->nlmsg_len - NLMSG_HDRLEN));
        }
        // Messages begin on 4-byte boundaries, so one of 30 bytes moves the offset by 32. The last
        // may lack its padding; the minimum then stops at the end, which keeps the next subspan in
        // range.
        offset += std::min<std::size_t>(NLMSG_ALIGN(header->nlmsg_len), bytes.size() - offset);
    }
}

// Calls visit(type, payload) for each attribute in the bytes; a visitor
// that returns a bool ends the walk by returning false.
template <typename Visit>
void ForEachAttribute(MessageBytes bytes, Visit visit) {
    std::size_t offset = 0;
    while (const auto attribute = Read<rtattr>(bytes.subspan(offset))) {
        if (attribute->rta_len < RTA_LENGTH(0) || attribute->rta_len > bytes.size() - offset) {
            return;
        }
        const MessageBytes payload = bytes.subspan(offset + RTA_LENGTH(0), attribute->rta_len - RTA_LENGTH(0));
        // Decided at compile time because a visitor returning void has no result to test; such a
        // visitor sees all well-formed attributes up to the first malformed one.
        if constexpr (std::is_same_v<decltype(visit(attribute->rta_type, payload)), bool>) {
            if (!visit(attribute->rta_type, payload)) {
                return;
            }
        } else {
            visit(attribute->rta_type, payload);
        }
        offset += std::min<std::size_t>(RTA_ALIGN(attribute->rta_len), bytes.size() - offset);
    }
}

// The attributes that follow a message's fixed header.
template <typename Fixed>
MessageBytes AttributesAfter(MessageBytes body) {
    // Attributes start at the aligned end of the fixed part. A body shorter than that gives an
    // empty span, hence no attributes.
    const std::size_t fixed = NLMSG_ALIGN(sizeof(Fixed));
    return body.size() < fixed ? MessageBytes() : body.subspan(fixed);
}

// Stops at the terminator or at the payload's end, whichever comes first, so text without a
// terminator is not read past its payload.
std::string TextOf(MessageBytes payload) {
    const auto* text = reinterpret_cast<const char*>(payload.data());
    return std::string(text, strnlen(text, payload.size()));
}

// The next hops of a multipath route: rtnexthop headers, each followed by
// attributes of its own up to its stated length.
void AddNextHops(MessageBytes hops, std::uint32_t priority, std::vector<DefaultRouteFacts>& routes) {
    std::size_t offset = 0;
    while (const auto hop = Read<rtnexthop>(hops.subspan(offset))) {
        if (hop->rtnh_len < sizeof(rtnexthop) || hop->rtnh_len > hops.size() - offset) {
            return;
        }
        // The metric belongs to the whole route, so every hop gets the same one; the gateway stays
        // 0 unless the hop names its own.
        DefaultRouteFacts route{hop->rtnh_ifindex, 0, priority};
        // rtnh_len counts the 8-byte header too: a hop of 16 bytes leaves 8 for attributes, just
        // enough for one IPv4 gateway.
        ForEachAttribute(hops.subspan(offset + RTNH_LENGTH(0), hop->rtnh_len - RTNH_LENGTH(0)),
                         [&](unsigned type, MessageBytes payload) {
                             if (type == RTA_GATEWAY) {
                                 route.gateway = ReadU32(payload);
                             }
                         });
        routes.push_back(route);
        offset += std::min<std::size_t>(RTNH_ALIGN(hop->rtnh_len), hops.size() - offset);
    }
}

}  // namespace

bool IsListedLink(int index, unsigned hardwareType, unsigned flags) {
    return index > 0 && hardwareType != ARPHRD_LOOPBACK && (flags & IFF_LOOPBACK) == 0;
}

void CountListedLinks(MessageBytes messages, std::int32_t& count) {
    ForEachMessage(messages, RTM_NEWLINK, [&](MessageBytes body) {
        const auto info = Read<ifinfomsg>(body);
        if (info && IsListedLink(info->ifi_index, info->ifi_type, info->ifi_flags)) {
            ++count;
        }
    });
}

void AppendLinks(MessageBytes messages, std::vector<LinkFacts>& links) {
    ForEachMessage(messages, RTM_NEWLINK, [&](MessageBytes body) {
        const auto info = Read<ifinfomsg>(body);
        // Skips only this message; the walk goes on with the next.
        if (!info) {
            return;
        }
        LinkFacts link;
        link.index = info->ifi_index;
        link.hardwareType = info->ifi_type;
        link.flags = info->ifi_flags;
        // The name and address come early; the larger rest of a link
        // message (per-family and driver attributes) is not walked.
        bool named = false;
        bool addressed = false;
        ForEachAttribute(AttributesAfter<ifinfomsg>(body), [&](unsigned type, MessageBytes payload) {
            if (type == IFLA_IFNAME) {
                link.name = TextOf(payload);
                named = true;
            } else if (type == IFLA_ADDRESS) {
                link.address.assign(payload.begin(), payload.end());
                addressed = true;
            }
            // A link without a hardware address never meets both conditions, so its attributes are
            // walked to the end and its address stays empty.
            return !(named && addressed);
        });
        links.push_back(std::move(link));
    });
}

void AppendIpv4Addresses(MessageBytes messages, std::vector<Ipv4AddressFacts>& addresses) {
    ForEachMessage(messages, RTM_NEWADDR, [&](MessageBytes body) {
        const auto info = Read<ifaddrmsg>(body);
        if (!info || info->ifa_family != AF_INET) {
            return;
        }
        std::optional<std::uint32_t> local;
        std::optional<std::uint32_t> address;
        ForEachAttribute(AttributesAfter<ifaddrmsg>(body), [&](unsigned type, MessageBytes payload) {
            // The size is checked here because ReadU32 would turn a shorter payload into 0 and
            // take just the first four bytes of a longer one.
            if (type == IFA_LOCAL && payload.size() == 4) {
                local = ReadU32(payload);
            } else if (type == IFA_ADDRESS && payload.size() == 4) {
                address = ReadU32(payload);
            }
        });
        // On a point-to-point link IFA_ADDRESS is the peer's; the
        // interface's own address is IFA_LOCAL.
        if (local || address) {
            addresses.push_back(
                Ipv4AddressFacts{static_cast<int>(info->ifa_index), local ? *local : *address, info->ifa_prefixlen});
        }
    });
}

void AppendDefaultRoutes(MessageBytes messages, std::vector<DefaultRouteFacts>& routes) {
    ForEachMessage(messages, RTM_NEWROUTE, [&](MessageBytes body) {
        const auto info = Read<rtmsg>(body);
        // A destination length of 0 marks a default route; the unicast test leaves out kinds that
        // forward nothing, such as blackhole and unreachable.
        if (!info || info->rtm_family != AF_INET || info->rtm_dst_len != 0 || info->rtm_type != RTN_UNICAST) {
            return;
        }
        // The header has only eight bits for the table number, so RTA_TABLE, which carries 32,
        // overrides it when present.
        std::uint32_t table = info->rtm_table;
        DefaultRouteFacts single;
        MessageBytes hops;
        ForEachAttribute(AttributesAfter<rtmsg>(body), [&](unsigned type, MessageBytes payload) {
            switch (type) {
            case RTA_TABLE:
                table = ReadU32(payload);
                break;
            case RTA_OIF:
                single.index = static_cast<int>(ReadU32(payload));
                break;
            case RTA_GATEWAY:
                single.gateway = ReadU32(payload);
                break;
            case RTA_PRIORITY:
                single.priority = ReadU32(payload);
                break;
            case RTA_MULTIPATH:
                // Only remembered here: the hops need the route's priority, which may come in a
                // later attribute.
                hops = payload;
                break;
            default:
                break;
            }
        });
        // Tested after the walk, once RTA_TABLE has had its chance to replace the header's number.
        if (table != RT_TABLE_MAIN) {
            return;
        }
        // A multipath route names its interfaces in the hops, so `single` then lends only its
        // priority. Otherwise a route without an output interface is dropped, as no link could
        // match index 0.
        if (!hops.empty()) {
            AddNextHops(hops, single.priority, routes);
        } else if (single.index != 0) {
            routes.push_back(single);
        }
    });
}

}  // namespace kelvoran::linux_layer
