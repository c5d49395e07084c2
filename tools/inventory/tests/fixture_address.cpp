// The fixture's ninth export, in a file of its own: a library built without
// it shows how the host reports a missing name.
#include "kelvoran/kelvoran.h"

extern "C" std::string KELVORAN_CALL GetIP(void) { return "192.0.2.7"; }
