// DriveRefusal over other folders than /sys/block and /dev, for the tests.
#pragma once

#include <string>

namespace kelvoran::inventory {

std::string DriveRefusalIn(const std::string& blockFolder, const std::string& deviceFolder);

}  // namespace kelvoran::inventory
