// A library loaded by file name at run time, the way a host finds Kelvoran.
// Each system's loader lives in its own file.
#pragma once

#include <string>

namespace kelvoran::inventory {

// Whatever a name resolves to, before it is cast to its real type.
using AnyFunction = void (*)();

// The file name of the library on this system, and where the program looks
// for it when no path is given: beside its own executable.
const char* LibraryFileName();
std::string DefaultLibraryPath();

// Holds one reference to the loaded library for its lifetime.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string& path);
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    ~LoadedLibrary();

    bool loaded() const { return module_ != nullptr; }
    // Why loading failed, as the system puts it.
    const std::string& failure() const { return failure_; }

    // Null when the library exports no such name.
    AnyFunction Find(const char* name) const;

private:
    void* module_ = nullptr;
    std::string failure_;
};

}  // namespace kelvoran::inventory
