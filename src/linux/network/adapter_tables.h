// Answers GetAdaptersInfo from the kernel's tables: the adapters of the
// machine (of the calling thread's network namespace), read from the link,
// address and route dumps over rtnetlink, and each link's driver and
// wireless nature from the link itself, with one ioctl each.
#pragma once

#include <optional>
#include <vector>

#include "network/adapters.h"
#include "network/netlink_dump.h"

namespace kelvoran::linux_layer {

// What the adapter reading needs of the kernel: the three dumps and the
// network-device ioctls, all on one rtnetlink socket.
class RouteSocket : public DumpSocket {
public:
    // ioctl(2) on the socket: 0, or -1 when the device does not answer.
    virtual int AskDevice(unsigned long request, void* argument) = 0;
};

// Whether a link is wireless, from its answer to SIOCGIWNAME: a driver with
// wireless extensions (cfg80211's compatibility layer among them) succeeds
// and names its protocol ("IEEE 802.11"); every other driver refuses.
bool IsWirelessAnswer(int result, const char* protocol);

// Fills a listed link's driver and wireless nature from what it answers.
void AskDriverFacts(RouteSocket& socket, LinkFacts& link);

// None when the kernel's tables cannot be read, or a dump stays
// interrupted.
std::optional<std::vector<AdapterFacts>> ReadAdapters(RouteSocket& socket);
// The same, on a socket of the calling thread's network namespace.
std::optional<std::vector<AdapterFacts>> ReadAdapters();

// The adapters of one call, read on first use and kept until the call ends:
// the size query and the read that follows it are answered from the same
// reading, so within a call they always agree.
class CallAdapters {
public:
    const std::optional<std::vector<AdapterFacts>>& Get();

private:
    bool read_ = false;
    std::optional<std::vector<AdapterFacts>> adapters_;
};

}  // namespace kelvoran::linux_layer
