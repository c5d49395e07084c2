// Builds rtnetlink dump messages byte by byte, as the kernel lays them out,
// for the parsers of the network topic.
#pragma once

#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace kelvoran::testing {

using Bytes = std::vector<std::uint8_t>;

struct Attribute {
    std::uint16_t type;
    Bytes payload;
};

inline Attribute U32(std::uint16_t type, std::uint32_t value) {
    Bytes payload(sizeof(value));
    std::memcpy(payload.data(), &value, sizeof(value));
    return {type, payload};
}

inline Attribute Text(std::uint16_t type, const std::string& text) {
    Bytes payload(text.begin(), text.end());
    payload.push_back(0);
    return {type, payload};
}

inline Attribute Raw(std::uint16_t type, Bytes payload) { return {type, std::move(payload)}; }

// An IPv4 address a.b.c.d, as the kernel stores it (network byte order).
inline std::uint32_t Ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    const std::uint8_t bytes[4] = {a, b, c, d};
    std::uint32_t address;
    std::memcpy(&address, bytes, sizeof(address));
    return address;
}

inline void AppendAligned(Bytes& out, const void* data, std::size_t size, std::size_t aligned) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
    out.resize(out.size() + (aligned - size), 0);
}

inline Bytes Attributes(std::initializer_list<Attribute> attributes) {
    Bytes out;
    for (const Attribute& attribute : attributes) {
        rtattr header{};
        header.rta_len = static_cast<unsigned short>(RTA_LENGTH(attribute.payload.size()));
        header.rta_type = attribute.type;
        AppendAligned(out, &header, sizeof(header), RTA_LENGTH(0));
        AppendAligned(out, attribute.payload.data(), attribute.payload.size(), RTA_ALIGN(attribute.payload.size()));
    }
    return out;
}

// One next hop of an RTA_MULTIPATH payload.
inline Bytes NextHop(int index, std::initializer_list<Attribute> attributes) {
    const Bytes tail = Attributes(attributes);
    rtnexthop hop{};
    hop.rtnh_len = static_cast<unsigned short>(RTNH_LENGTH(tail.size()));
    hop.rtnh_ifindex = index;
    Bytes out;
    AppendAligned(out, &hop, sizeof(hop), RTNH_LENGTH(0));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// A dump: messages one after another, each aligned, each with the dump's
// sequence number.
class Dump {
public:
    explicit Dump(std::uint32_t sequence = 0) : sequence_(sequence) {}

    // `flags` are set beside NLM_F_MULTI (NLM_F_DUMP_INTR, say).
    template <typename Fixed>
    Dump& Add(std::uint16_t type, const Fixed& fixed, std::initializer_list<Attribute> attributes = {},
              std::uint16_t flags = 0) {
        const Bytes tail = Attributes(attributes);
        nlmsghdr header{};
        header.nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(NLMSG_ALIGN(sizeof(Fixed)) + tail.size()));
        header.nlmsg_type = type;
        header.nlmsg_flags = static_cast<std::uint16_t>(NLM_F_MULTI | flags);
        header.nlmsg_seq = sequence_;
        AppendAligned(bytes_, &header, sizeof(header), NLMSG_HDRLEN);
        AppendAligned(bytes_, &fixed, sizeof(fixed), NLMSG_ALIGN(sizeof(Fixed)));
        bytes_.insert(bytes_.end(), tail.begin(), tail.end());
        return *this;
    }
    // The message that ends a dump: NLMSG_DONE and the dump's error code, 0.
    Dump& Done(std::uint16_t flags = 0) { return Add(NLMSG_DONE, std::int32_t{0}, {}, flags); }
    Dump& AddBytes(const Bytes& raw) {
        bytes_.insert(bytes_.end(), raw.begin(), raw.end());
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    std::uint32_t sequence_;
    Bytes bytes_;
};

}  // namespace kelvoran::testing
