// Which file the system loaded for the library, so a run can show that it
// used the copy it was built against.
#pragma once

#include <string>

std::string LoadedLibraryFile();
