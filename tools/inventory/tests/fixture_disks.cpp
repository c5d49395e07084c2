// The fixture's drives. Drive 0 is identified; drive 1 is left as the host
// gave it, as a drive without SMART is.
#include <cstdio>

#include "kelvoran/kelvoran.h"

extern "C" {

int32_t KELVORAN_CALL GetHardDiskNum(void) { return 2; }

void KELVORAN_CALL GetHardDiskInfo(DiskRecord* record) {
    if (record->driveNumber == 0) {
        std::snprintf(record->model, sizeof(record->model), "%s", "FIXTURE-SSD-512");
        std::snprintf(record->serial, sizeof(record->serial), "%s", "FX0000000001");
    }
}

}  // extern "C"
