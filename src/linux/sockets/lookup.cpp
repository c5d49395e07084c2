/*
 * Turns a host name into IPv4 addresses through getaddrinfo, copying them out of the list it
 * allocates before that list is freed.
 */
#include "sockets/lookup.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

namespace kelvoran::linux_layer {

namespace {

struct AddressListRelease {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListRelease>;

}  // namespace

std::optional<std::vector<std::uint32_t>> ResolveIpv4(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One socket type, so that each address is listed once.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* raw = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &raw) != 0) {
        return std::nullopt;
    }
    // Owned from here on, so the list is freed on both returns below.
    const AddressList list(raw);
    std::vector<std::uint32_t> addresses;
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) {
            continue;
        }
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        // Searching what is already kept drops repeats without changing the order: A, B, A gives
        // A, B.
        if (std::find(addresses.begin(), addresses.end(), address->sin_addr.s_addr) == addresses.end()) {
            addresses.push_back(address->sin_addr.s_addr);
        }
    }
    // An empty result counts as a failed lookup, so a caller that gets a vector has at least one
    // address in it.
    if (addresses.empty()) {
        return std::nullopt;
    }
    return addresses;
}

}  // namespace kelvoran::linux_layer
