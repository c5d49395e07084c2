// A machine where no drive opens, as for a user without the rights to open
// them.
#include "kelvoran/kelvoran.h"

extern "C" {

int32_t KELVORAN_CALL GetHardDiskNum(void) { return 0; }

void KELVORAN_CALL GetHardDiskInfo(DiskRecord*) {}

}  // extern "C"
