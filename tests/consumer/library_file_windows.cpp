#include <windows.h>

#include <array>

#include "library_file.h"

std::string LoadedLibraryFile() {
    // Linked through the import library, the DLL is loaded by its plain name
    // before main runs; an export's address would be the program's own stub.
    HMODULE library = ::GetModuleHandleA("Kelvoran.dll");
    std::array<char, MAX_PATH> path{};
    if (library == nullptr) {
        return "";
    }
    const DWORD length = ::GetModuleFileNameA(library, path.data(), static_cast<DWORD>(path.size()));
    return std::string(path.data(), length < path.size() ? length : 0);
}
