// The kernel's rtnetlink socket of the calling thread's network namespace,
// over which the adapters are read: the dumps, and the network-device
// ioctls a link answers of itself.
#pragma once

#include <cstdint>
#include <span>

#include "network/netlink_dump.h"

namespace kelvoran::linux_layer {

// What the adapter reading needs of the kernel.
class RouteSocket : public DumpSocket {
public:
    // ioctl(2) on the socket: 0, or -1 when the device does not answer.
    virtual int AskDevice(unsigned long request, void* argument) = 0;
};

class NetlinkSocket final : public RouteSocket {
public:
    // Strict checking (NETLINK_GET_STRICT_CHK, Linux 4.20) lets the kernel
    // filter a dump by link; a kernel without it sends every entry, which
    // the reader then filters itself.
    enum class Checking { Lenient, StrictWhereAllowed };

    explicit NetlinkSocket(Checking checking);
    ~NetlinkSocket() override;

    bool open() const { return descriptor_ >= 0; }
    bool strict() const { return strict_; }

    bool SendDumpRequest(const DumpRequest& request, std::uint32_t sequence) override;
    long ReceiveDatagram(std::span<std::uint8_t> buffer) override;
    int AskDevice(unsigned long request, void* argument) override;

private:
    int descriptor_;
    bool strict_ = false;
};

// The request a socket sends: the header, the message type's fixed part,
// and the attributes that filter it. `strict` says whether the kernel
// checks it strictly, and so whether the fixed part may name a link and a
// table. The bytes written, or 0 when the buffer is too small.
std::size_t WriteDumpRequest(const DumpRequest& request, std::uint32_t sequence, bool strict,
                             std::span<std::uint8_t> out);

}  // namespace kelvoran::linux_layer
