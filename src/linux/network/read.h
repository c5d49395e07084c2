// Reads the adapters of the machine (of the calling thread's network
// namespace) from the kernel's link, address and route tables over
// rtnetlink, and each link's driver and wireless nature from sysfs.
#pragma once

#include <optional>
#include <vector>

#include "network/adapters.h"

namespace kelvoran::linux_layer {

// None when the kernel's tables cannot be read.
std::optional<std::vector<AdapterFacts>> ReadAdapters();

}  // namespace kelvoran::linux_layer
