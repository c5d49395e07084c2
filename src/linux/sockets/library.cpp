#include "sockets/library.h"

#include <arpa/inet.h>

namespace kelvoran::linux_layer {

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
