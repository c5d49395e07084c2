// A host that calls the three string exports by name.
#include "kelvoran/kelvoran.h"

static_assert(KELVORAN_STRING_EXPORTS == EXPECT_STRING_EXPORTS,
              "KELVORAN_STRING_EXPORTS says which declarations a host got");

std::string Describe() { return GetHostName() + " " + GetCurUserName() + " " + GetIP(); }
