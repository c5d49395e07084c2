// Reads the adapters of the machine (of the calling thread's network
// namespace): the kernel's link, address and route tables over rtnetlink,
// and each link's driver and wireless nature from the link itself, with one
// ioctl each.
#pragma once

#include <optional>
#include <vector>

#include "network/adapters.h"

namespace kelvoran::linux_layer {

// None when the kernel's tables cannot be read.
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
