// Network adapters through IP Helper's adapter list: one heap block holding
// a chain of IP_ADAPTER_INFO entries, owned by the call that acquired it.
#pragma once

#include <cstdint>
#include <optional>

#include "facts/facts.h"
#include "windows/api/owned.h"

namespace kelvoran::windows_layer {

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
AdapterList AcquireAdapterList(WindowsApi& system);

// The number of entries in the list; 0 when it is unavailable.
std::int32_t CountAdapters(WindowsApi& system);

// One entry's facts. Its address texts are normalised through their numeric
// form: each holds what inet_ntoa prints, and a text inet_addr rejects comes
// back as the address INADDR_NONE stands for.
AdapterFacts AdapterFactsOf(WindowsApi& system, const IP_ADAPTER_INFO& entry);

// The entry a record's position selects; nothing when the list is
// unavailable or the position matches no entry.
std::optional<AdapterFacts> SelectedAdapter(WindowsApi& system, std::int32_t position);

}  // namespace kelvoran::windows_layer
