// The system's adapter list: one heap block holding a chain of
// IP_ADAPTER_INFO entries, owned by the call that acquired it.
#pragma once

#include <cstdint>

#include "frame/owned.h"
#include "frame/system.h"

namespace kelvoran {

class AdapterList {
public:
    AdapterList(OwnedBlock block, bool available) : block_(std::move(block)), available_(available) {}

    // The first entry, or null when the list is unavailable.
    const IP_ADAPTER_INFO* head() const {
        return available_ ? static_cast<const IP_ADAPTER_INFO*>(block_.get()) : nullptr;
    }

private:
    OwnedBlock block_;
    bool available_;
};

// Asks for the size the list needs, allocates a zero-filled block of it and
// has the system write the list into it. Any second answer but success
// leaves the list unavailable; the block is released with the list.
AdapterList AcquireAdapterList(System& system);

// The number of entries in the list; 0 when it is unavailable.
std::int32_t GetAdapterNum(System& system);

}  // namespace kelvoran
