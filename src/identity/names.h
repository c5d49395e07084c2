// The computer name and the name of the user the calling thread runs as.
#pragma once

#include <string>

#include "frame/system.h"

namespace kelvoran {

// Empty when the system call fails, for instance when the name does not fit
// in 256 bytes with its terminator.
std::string GetHostName(System& system);
std::string GetCurUserName(System& system);

}  // namespace kelvoran
