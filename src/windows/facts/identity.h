// The computer name, the user name, and the host's address through Windows
// Sockets.
#pragma once

#include <string>

#include "windows/api/windows_api.h"

namespace kelvoran::windows_layer {

// Each name as the system call leaves it in a zeroed 256-byte buffer; the
// call's result is not tested, so a failed call gives the empty name.
std::string ReadComputerName(WindowsApi& system);
std::string ReadUserName(WindowsApi& system);

// The first IPv4 address gethostbyname gives for the computer name, dotted
// by inet_ntoa, inside a socket-library start-up of its own; empty when the
// start-up fails, the name does not resolve or its entry lists no address.
std::string ResolveHostAddress(WindowsApi& system);

}  // namespace kelvoran::windows_layer
