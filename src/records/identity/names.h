// The computer name and the name of the user the calling thread runs as.
#pragma once

#include <string>

#include "facts/facts.h"

namespace kelvoran {

// Empty when the system does not give the name.
std::string GetHostName(Facts& facts);
std::string GetCurUserName(Facts& facts);

}  // namespace kelvoran
