// The dotted-address conversions of Windows Sockets the adapter logic
// calls, inet_addr and inet_ntoa.
//
// Windows keeps the inet_ntoa text per thread, valid until that thread's
// next call. An instance of this class belongs to one export call on one
// thread, so it keeps it itself: a call never sees another's text, and
// nothing is left behind when the call returns.
#pragma once

#include "dotted_address.h"
#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

class SocketLibrary {
public:
    SocketLibrary() = default;
    SocketLibrary(const SocketLibrary&) = delete;
    SocketLibrary& operator=(const SocketLibrary&) = delete;

    // inet_ntoa, into this instance's buffer.
    char* Dotted(in_addr address);

private:
    char dotted_[kDottedBytes] = {};
};

// inet_addr: the address in network byte order, or INADDR_NONE for a text
// that is not one (a null or empty text included).
ULONG ParseDottedAddress(const char* text);

}  // namespace kelvoran::linux_layer
