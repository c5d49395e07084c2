#include "windows/facts/adapters.h"

#include <cstring>
#include <string>

namespace kelvoran::windows_layer {

namespace {

// A text the system keeps in a fixed array, read no further than the array.
template <std::size_t Width>
std::string SystemText(const char (&text)[Width]) {
    return std::string(text, strnlen(text, Width));
}

template <std::size_t Width>
ULONG ParseAddress(WindowsApi& system, const char (&text)[Width]) {
    char bounded[Width + 1] = {};
    std::memcpy(bounded, text, Width);
    return system.inet_addr(bounded);
}

std::optional<std::string> DottedAddress(WindowsApi& system, ULONG address) {
    in_addr numeric{};
    numeric.S_un.S_addr = address;
    const char* dotted = system.inet_ntoa(numeric);
    if (dotted == nullptr) {
        return std::nullopt;
    }
    return std::string(dotted);
}

std::int32_t ChainLength(const IP_ADAPTER_INFO* head) {
    std::int32_t count = 0;
    for (const IP_ADAPTER_INFO* entry = head; entry != nullptr; entry = entry->Next) {
        ++count;
    }
    return count;
}

}  // namespace

AdapterList AcquireAdapterList(WindowsApi& system) {
    ULONG size = 0;
    // The first answer is only the size the list needs.
    system.GetAdaptersInfo(nullptr, &size);
    OwnedBlock block(system, system.GlobalAlloc(GMEM_ZEROINIT, size));
    const ULONG result = system.GetAdaptersInfo(static_cast<PIP_ADAPTER_INFO>(block.get()), &size);
    const bool available = result == ERROR_SUCCESS && block.get() != nullptr;
    return AdapterList(std::move(block), available);
}

std::int32_t CountAdapters(WindowsApi& system) { return ChainLength(AcquireAdapterList(system).head()); }

AdapterFacts AdapterFactsOf(WindowsApi& system, const IP_ADAPTER_INFO& entry) {
    const ULONG address = ParseAddress(system, entry.IpAddressList.IpAddress.String);
    const ULONG mask = ParseAddress(system, entry.IpAddressList.IpMask.String);
    const ULONG gateway = ParseAddress(system, entry.GatewayList.IpAddress.String);
    AdapterFacts facts;
    facts.name = SystemText(entry.AdapterName);
    facts.description = SystemText(entry.Description);
    facts.ipAddress = DottedAddress(system, address);
    facts.subnetMask = DottedAddress(system, mask);
    facts.gateway = DottedAddress(system, gateway);
    // Six bytes, whatever AddressLength says.
    std::array<std::uint8_t, 6> mac{};
    std::memcpy(mac.data(), entry.Address, mac.size());
    facts.hardwareAddress = mac;
    facts.type = entry.Type;
    return facts;
}

std::optional<AdapterFacts> SelectedAdapter(WindowsApi& system, std::int32_t position) {
    const AdapterList list = AcquireAdapterList(system);
    const IP_ADAPTER_INFO* entry = list.head();
    const std::optional<std::size_t> selected = SelectListEntry(position, ChainLength(entry));
    if (!selected) {
        return std::nullopt;
    }
    for (std::size_t skipped = 0; skipped < *selected; ++skipped) {
        entry = entry->Next;
    }
    return AdapterFactsOf(system, *entry);
}

}  // namespace kelvoran::windows_layer
