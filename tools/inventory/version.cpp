/*
 * Hands out the version string that the build defines as a macro.
 */
#include "version.h"

namespace kelvoran::inventory {

const char* ToolVersion() { return KELVORAN_TOOL_VERSION; }

}  // namespace kelvoran::inventory
