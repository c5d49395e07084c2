// Whether this process may open physical drives, for the hint the program
// gives when none opened. Each system's test lives in its own file.
#pragma once

namespace kelvoran::inventory {

bool LacksDriveRights();

// What to tell the user those rights are.
const char* DriveRightsNeeded();

}  // namespace kelvoran::inventory
