// Which file of the library answered, and what version that file says it
// is. The library exports nothing but its nine functions, so its version is
// read from the loaded file itself, found by the address of one export.
#pragma once

#include <optional>
#include <string>

namespace kelvoran::inventory {

struct LibraryIdentity {
    std::string file;                    // the loaded file's real name, without its folder
    std::optional<std::string> soname;   // ELF systems: the name the file gives itself
    std::optional<std::string> version;  // null when the file states none
};

// Any function inside the loaded library will do.
LibraryIdentity IdentifyLibrary(void (*anyExport)());

// "libkelvoran.so.1.2.0" gives "1.2.0", "libkelvoran.so.1" gives "1", a
// name without a version after ".so" gives none.
std::optional<std::string> VersionFromSharedObjectName(const std::string& name);

}  // namespace kelvoran::inventory
