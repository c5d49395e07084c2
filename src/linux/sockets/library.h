// Windows Sockets as the library uses it: a counted start-up, the IPv4
// host lookup and the dotted-address conversions.
//
// Windows keeps the gethostbyname answer and the inet_ntoa text per
// thread, valid until that thread's next call. An instance of this class
// belongs to one export call on one thread, so it keeps them itself: a
// call never sees another's answer, and nothing is left behind when the
// call returns.
#pragma once

#include <array>
#include <vector>

#include "dotted_address.h"
#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

class SocketLibrary {
public:
    SocketLibrary() = default;
    SocketLibrary(const SocketLibrary&) = delete;
    SocketLibrary& operator=(const SocketLibrary&) = delete;

    // WSAStartup: 0 and the version negotiated, or a Windows Sockets error.
    int Startup(WORD versionRequested, LPWSADATA data);
    // WSACleanup: 0, or SOCKET_ERROR without a start-up to balance.
    int Cleanup();
    int startups() const { return startups_; }

    // gethostbyname: null before a start-up and for a name with no IPv4
    // address. A null or empty name stands for the local host's own.
    hostent* LookUp(const char* name);

    // inet_ntoa, into this instance's buffer.
    char* Dotted(in_addr address);

private:
    int startups_ = 0;
    std::vector<std::array<char, 4>> entryAddresses_;
    std::vector<char*> entryAddressList_;
    hostent entry_{};
    char dotted_[kDottedBytes] = {};
};

// inet_addr: the address in network byte order, or INADDR_NONE for a text
// that is not one (a null or empty text included).
ULONG ParseDottedAddress(const char* text);

}  // namespace kelvoran::linux_layer
