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

std::optional<ResolvedHost> ResolveIpv4(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One socket type, so that each address is listed once.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* raw = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &raw) != 0) {
        return std::nullopt;
    }
    const AddressList list(raw);
    ResolvedHost host;
    host.canonicalName = list->ai_canonname != nullptr ? list->ai_canonname : name;
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) {
            continue;
        }
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (std::find(host.addresses.begin(), host.addresses.end(), address->sin_addr.s_addr) == host.addresses.end()) {
            host.addresses.push_back(address->sin_addr.s_addr);
        }
    }
    if (host.addresses.empty()) {
        return std::nullopt;
    }
    return host;
}

}  // namespace kelvoran::linux_layer
