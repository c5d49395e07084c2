// The program's own version, the project's version as the build states it.
#pragma once

namespace kelvoran::inventory {

const char* ToolVersion();

}  // namespace kelvoran::inventory
