#include "sockets/library.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "names/host_and_user.h"
#include "sockets/lookup.h"

namespace kelvoran::linux_layer {

namespace {

constexpr int kSocketError = -1;
constexpr int kWsaFault = 10014;
constexpr int kWsaVersionNotSupported = 10092;
constexpr ULONG kAddressNone = 0xFFFFFFFFu;
constexpr short kAddressFamilyInet = 2;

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

template <std::size_t Width>
void CopyText(char (&field)[Width], const char* text) {
    std::snprintf(field, Width, "%s", text);
}

}  // namespace

int SocketLibrary::Startup(WORD versionRequested, LPWSADATA data) {
    if (Major(versionRequested) == 0) {
        return kWsaVersionNotSupported;
    }
    if (data == nullptr) {
        return kWsaFault;
    }
    std::memset(data, 0, sizeof(*data));
    data->wVersion = NegotiatedVersion(versionRequested);
    data->wHighVersion = MAKEWORD(2, 2);
    CopyText(data->szDescription, "WinSock 2.0");
    CopyText(data->szSystemStatus, "Running");
    // Version 1 callers still read these limits; version 2 ignores them.
    if (Major(data->wVersion) == 1) {
        data->iMaxSockets = 32767;
        data->iMaxUdpDg = 65467;
    }
    ++startups_;
    return 0;
}

int SocketLibrary::Cleanup() {
    if (startups_ == 0) {
        return kSocketError;
    }
    --startups_;
    return 0;
}

hostent* SocketLibrary::LookUp(const char* name) {
    if (startups_ == 0) {
        return nullptr;
    }
    const std::string asked = name != nullptr && *name != '\0' ? std::string(name) : KernelHostName().value_or("");
    const auto host = ResolveIpv4(asked);
    if (!host) {
        return nullptr;
    }
    entryName_ = host->canonicalName;
    entryAddresses_.clear();
    for (const std::uint32_t address : host->addresses) {
        std::array<char, 4> bytes{};
        std::memcpy(bytes.data(), &address, bytes.size());
        entryAddresses_.push_back(bytes);
    }
    entryAddressList_.clear();
    for (auto& bytes : entryAddresses_) {
        entryAddressList_.push_back(bytes.data());
    }
    entryAddressList_.push_back(nullptr);
    entryAliases_[0] = nullptr;
    entry_ = hostent{};
    entry_.h_name = entryName_.data();
    entry_.h_aliases = entryAliases_.data();
    entry_.h_addrtype = kAddressFamilyInet;
    entry_.h_length = 4;
    entry_.h_addr_list = entryAddressList_.data();
    return &entry_;
}

char* SocketLibrary::Dotted(in_addr address) {
    WriteDotted(address.S_un.S_addr, dotted_);
    return dotted_;
}

ULONG ParseDottedAddress(const char* text) {
    if (text == nullptr || *text == '\0') {
        return kAddressNone;
    }
    return ::inet_addr(text);
}

}  // namespace kelvoran::linux_layer
