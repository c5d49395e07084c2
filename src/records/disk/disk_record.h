// Drives: how many open, and one drive's model and serial number.
#pragma once

#include <cstdint>

#include "facts/facts.h"
#include "kelvoran/kelvoran.h"

namespace kelvoran {

// The number of drive numbers 0 to 19 that open; gaps are not closed up.
std::int32_t GetHardDiskNum(Facts& facts);

// Fills the record's model and serial fields for the drive its number names,
// from the drive's identify words or from its texts; a drive that does not
// open or is not identified leaves them untouched.
void GetHardDiskInfo(Facts& facts, DiskRecord& record);

}  // namespace kelvoran
