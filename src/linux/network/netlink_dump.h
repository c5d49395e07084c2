// One rtnetlink dump as it arrives: the datagrams that answer a request,
// the runs of our messages in them, and how the dump ended. A dump that the
// kernel marks as interrupted (NLM_F_DUMP_INTR: its table changed while it
// was being sent) may hold entries twice or miss some, so it is asked for
// again, a few times at most, and otherwise fails: a table read in part is
// never taken for the whole.
#pragma once

#include <linux/netlink.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "network/netlink.h"

namespace kelvoran::linux_layer {

// A dump asked for again this many times in all, while it is interrupted.
constexpr int kDumpAttempts = 3;

enum class DumpEnd { Complete, Interrupted, Failed };

// One table asked for: the message type, the address family its fixed part
// begins with, and the one link whose entries are wanted (0 for every
// link), which a socket with strict checking passes on to the kernel.
struct DumpRequest {
    std::uint16_t type = 0;
    unsigned char family = 0;
    int linkIndex = 0;
};

// What a dump needs of its socket.
class DumpSocket {
public:
    DumpSocket() = default;
    DumpSocket(const DumpSocket&) = delete;
    DumpSocket& operator=(const DumpSocket&) = delete;
    virtual ~DumpSocket() = default;

    virtual bool SendDumpRequest(const DumpRequest& request, std::uint32_t sequence) = 0;
    // One datagram into the buffer: its length, or -1 when the receive
    // failed or the datagram did not fit.
    virtual long ReceiveDatagram(std::span<std::uint8_t> buffer) = 0;
};

// Walks one datagram of the dump that answers `sequence` and hands each run
// of consecutive messages of ours to take(run), in place in the receive
// buffer. `interrupted` gathers the kernel's mark over the datagrams of one
// dump. Returns how the dump ended, or none while more datagrams follow.
template <typename Take>
std::optional<DumpEnd> TakeDatagram(MessageBytes datagram, std::uint32_t sequence, bool& interrupted, Take& take) {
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
            return DumpEnd::Failed;
        }
        const std::size_t next =
            offset + std::min<std::size_t>(NLMSG_ALIGN(header.nlmsg_len), datagram.size() - offset);
        if (header.nlmsg_seq != sequence) {
            handOver();
            offset = runStart = next;
            continue;
        }
        // The kernel may set the mark on any message of the dump, the final
        // NLMSG_DONE included.
        interrupted = interrupted || (header.nlmsg_flags & NLM_F_DUMP_INTR) != 0;
        if (header.nlmsg_type == NLMSG_DONE) {
            handOver();
            return interrupted ? DumpEnd::Interrupted : DumpEnd::Complete;
        }
        if (header.nlmsg_type == NLMSG_ERROR) {
            return DumpEnd::Failed;
        }
        offset = next;
    }
    handOver();
    return std::nullopt;
}

template <typename Take>
DumpEnd ReceiveDump(DumpSocket& socket, std::span<std::uint8_t> buffer, std::uint32_t sequence, Take& take) {
    bool interrupted = false;
    while (true) {
        const long received = socket.ReceiveDatagram(buffer);
        if (received <= 0) {
            return DumpEnd::Failed;
        }
        const auto ended =
            TakeDatagram(MessageBytes(buffer.data(), static_cast<std::size_t>(received)), sequence, interrupted, take);
        if (ended) {
            return *ended;
        }
    }
}

// One table, dumped and handed a run of messages at a time to take(run),
// after begin() starts it afresh for each attempt; false when the dump
// fails or stays interrupted.
template <typename Begin, typename Take>
bool DumpTable(DumpSocket& socket, std::span<std::uint8_t> buffer, const DumpRequest& request, std::uint32_t& sequence,
               Begin begin, Take take) {
    for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
        begin();
        ++sequence;
        if (!socket.SendDumpRequest(request, sequence)) {
            return false;
        }
        switch (ReceiveDump(socket, buffer, sequence, take)) {
        case DumpEnd::Complete:
            return true;
        case DumpEnd::Interrupted:
            continue;
        case DumpEnd::Failed:
            return false;
        }
    }
    return false;
}

// The same into a table, appended to by `append`, an appending parser of
// netlink.h; none when the dump fails or stays interrupted.
template <typename Facts>
std::optional<std::vector<Facts>> DumpTable(DumpSocket& socket, std::span<std::uint8_t> buffer,
                                            const DumpRequest& request, std::uint32_t& sequence,
                                            void (*append)(MessageBytes, std::vector<Facts>&)) {
    std::vector<Facts> table;
    if (!DumpTable(
            socket, buffer, request, sequence, [&] { table.clear(); }, [&](MessageBytes run) { append(run, table); })) {
        return std::nullopt;
    }
    return table;
}

}  // namespace kelvoran::linux_layer
