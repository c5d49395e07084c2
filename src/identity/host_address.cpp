/*
 * Resolves the computer's own name to one dotted IPv4 address. GetIP reads the name, then keeps a
 * socket session open until the result has been copied into a string; a step that fails yields an
 * empty string.
 */
#include "identity/host_address.h"

#include <cstring>

#include "identity/names.h"

namespace kelvoran {

namespace {

constexpr WORD kSocketsVersion = MAKEWORD(2, 2);

// Holds the socket library's start-up for the length of one lookup.
class SocketSession {
public:
    explicit SocketSession(System& system) : system_(system) {
        WSADATA data{};
        started_ = system_.WSAStartup(kSocketsVersion, &data) == 0;
    }
    SocketSession(const SocketSession&) = delete;
    SocketSession& operator=(const SocketSession&) = delete;
    ~SocketSession() {
        // Start-ups and clean-ups are counted in pairs, so a failed start must not be matched by a
        // clean-up.
        if (started_) {
            system_.WSACleanup();
        }
    }
    bool started() const { return started_; }

private:
    System& system_;
    bool started_ = false;
};

std::string FirstAddressText(System& system, const hostent* entry) {
    // The length test guards the copy below, which reads exactly four bytes.
    if (entry == nullptr || entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr ||
        entry->h_length != static_cast<short>(sizeof(in_addr))) {
        return {};
    }
    in_addr address{};
    std::memcpy(&address, entry->h_addr_list[0], sizeof(address));
    const char* dotted = system.inet_ntoa(address);
    // inet_ntoa returns the socket library's own buffer, which a later call may overwrite, hence
    // the copy.
    return dotted != nullptr ? std::string(dotted) : std::string();
}

}  // namespace

std::string GetIP(System& system) {
    const std::string name = GetHostName(system);
    const SocketSession sockets(system);
    if (!sockets.started()) {
        return {};
    }
    return FirstAddressText(system, system.gethostbyname(name.c_str()));
}

}  // namespace kelvoran
