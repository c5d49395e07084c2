#include "windows/facts/identity.h"

#include <cstring>

namespace kelvoran::windows_layer {

namespace {

constexpr DWORD kNameBufferBytes = 256;
constexpr WORD kSocketsVersion = MAKEWORD(2, 2);

template <typename Query>
std::string ReadName(Query query) {
    char buffer[kNameBufferBytes] = {};
    DWORD length = kNameBufferBytes;
    query(buffer, &length);
    return std::string(buffer, strnlen(buffer, sizeof(buffer)));
}

// Holds the socket library's start-up for the length of one lookup.
class SocketSession {
public:
    explicit SocketSession(WindowsApi& system) : system_(system) {
        WSADATA data{};
        started_ = system_.WSAStartup(kSocketsVersion, &data) == 0;
    }
    SocketSession(const SocketSession&) = delete;
    SocketSession& operator=(const SocketSession&) = delete;
    ~SocketSession() {
        if (started_) {
            system_.WSACleanup();
        }
    }
    bool started() const { return started_; }

private:
    WindowsApi& system_;
    bool started_ = false;
};

std::string FirstAddressText(WindowsApi& system, const hostent* entry) {
    if (entry == nullptr || entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr ||
        entry->h_length != static_cast<short>(sizeof(in_addr))) {
        return {};
    }
    in_addr address{};
    std::memcpy(&address, entry->h_addr_list[0], sizeof(address));
    const char* dotted = system.inet_ntoa(address);
    return dotted != nullptr ? std::string(dotted) : std::string();
}

}  // namespace

std::string ReadComputerName(WindowsApi& system) {
    return ReadName([&](LPSTR buffer, LPDWORD length) { return system.GetComputerNameA(buffer, length); });
}

std::string ReadUserName(WindowsApi& system) {
    return ReadName([&](LPSTR buffer, LPDWORD length) { return system.GetUserNameA(buffer, length); });
}

std::string ResolveHostAddress(WindowsApi& system) {
    const std::string name = ReadComputerName(system);
    const SocketSession sockets(system);
    if (!sockets.started()) {
        return {};
    }
    return FirstAddressText(system, system.gethostbyname(name.c_str()));
}

}  // namespace kelvoran::windows_layer
