#include "sockets/host_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>

#include "names/host_and_user.h"

namespace kelvoran::linux_layer {

namespace {

struct AddressListRelease {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListRelease>;

}  // namespace

std::optional<std::string> FirstIpv4AddressOf(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One socket type, so that each address is listed once.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* raw = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &raw) != 0) {
        return std::nullopt;
    }
    const AddressList list(raw);
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) {
            continue;
        }
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        char dotted[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &address->sin_addr, dotted, sizeof(dotted)) != nullptr) {
            return std::string(dotted);
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadHostAddress() {
    const auto name = KernelHostName();
    return name ? FirstIpv4AddressOf(*name) : std::nullopt;
}

}  // namespace kelvoran::linux_layer
