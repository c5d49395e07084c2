#include "sockets/library.h"

#include <arpa/inet.h>

#include <cstring>

#include "names/host_and_user.h"
#include "sockets/lookup.h"

namespace kelvoran::linux_layer {

namespace {

BYTE Major(WORD version) { return static_cast<BYTE>(version & 0xFF); }
BYTE Minor(WORD version) { return static_cast<BYTE>(version >> 8); }

// The highest version this library offers that is not above the one asked
// for: 1.1 for any 1.x, the version itself up to 2.2, and 2.2 beyond.
WORD NegotiatedVersion(WORD requested) {
    if (Major(requested) == 1) {
        return MAKEWORD(1, Minor(requested) == 0 ? 0 : 1);
    }
    if (Major(requested) == 2 && Minor(requested) <= 2) {
        return requested;
    }
    return MAKEWORD(2, 2);
}

}  // namespace

// The versions are all the caller learns; the texts and limits of the
// answer are left zero, since the library reads none of them.
int SocketLibrary::Startup(WORD versionRequested, LPWSADATA data) {
    if (Major(versionRequested) == 0) {
        return WSAVERNOTSUPPORTED;
    }
    if (data == nullptr) {
        return WSAEFAULT;
    }
    std::memset(data, 0, sizeof(*data));
    data->wVersion = NegotiatedVersion(versionRequested);
    data->wHighVersion = MAKEWORD(2, 2);
    ++startups_;
    return 0;
}

int SocketLibrary::Cleanup() {
    if (startups_ == 0) {
        return SOCKET_ERROR;
    }
    --startups_;
    return 0;
}

// The entry holds what the library reads of it, the address list and the
// address length; its name, aliases and family are left zero.
hostent* SocketLibrary::LookUp(const char* name) {
    if (startups_ == 0) {
        return nullptr;
    }
    const std::string asked = name != nullptr && *name != '\0' ? std::string(name) : KernelHostName().value_or("");
    const auto addresses = ResolveIpv4(asked);
    if (!addresses) {
        return nullptr;
    }
    entryAddresses_.clear();
    for (const std::uint32_t address : *addresses) {
        std::array<char, 4> bytes{};
        std::memcpy(bytes.data(), &address, bytes.size());
        entryAddresses_.push_back(bytes);
    }
    entryAddressList_.clear();
    for (auto& bytes : entryAddresses_) {
        entryAddressList_.push_back(bytes.data());
    }
    entryAddressList_.push_back(nullptr);
    entry_ = hostent{};
    entry_.h_length = sizeof(in_addr);
    entry_.h_addr_list = entryAddressList_.data();
    return &entry_;
}

char* SocketLibrary::Dotted(in_addr address) {
    WriteDotted(address.S_un.S_addr, dotted_);
    return dotted_;
}

ULONG ParseDottedAddress(const char* text) {
    if (text == nullptr || *text == '\0') {
        return INADDR_NONE;
    }
    return ::inet_addr(text);
}

}  // namespace kelvoran::linux_layer
