// A Windows error code as the system words it: "error 5 (Access is denied)".
#pragma once

#include <string>

namespace kelvoran::inventory {

std::string WindowsErrorText(unsigned long code);

}  // namespace kelvoran::inventory
