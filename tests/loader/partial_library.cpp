// A stand-in library with only the two count exports, so that the loader
// must name the seven it lacks.
#include "kelvoran/kelvoran.h"

extern "C" {

int32_t KELVORAN_CALL GetAdapterNum(void) { return 2; }
int32_t KELVORAN_CALL GetHardDiskNum(void) { return 3; }
}
