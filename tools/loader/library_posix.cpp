// Loading with dlopen, for systems with a dynamic linker of that kind.
#include <dlfcn.h>
#include <unistd.h>

#include <array>

#include "kelvoran/loader.h"

namespace kelvoran::loader {

namespace {

// dlopen searches the system's library folders for a bare file name; a
// caller who names a file means that file.
std::string AsFilePath(const std::string& path) { return path.find('/') == std::string::npos ? "./" + path : path; }

}  // namespace

std::string ExecutableFolder() {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return ".";
    }
    const std::string executable(path.data(), static_cast<std::size_t>(length));
    return executable.substr(0, executable.find_last_of('/'));
}

bool DefaultFallsBackToInstalled() { return true; }

Library Library::Default() {
    const std::string besideProgram = ExecutableFolder() + "/" + LibraryFileName();
    if (::access(besideProgram.c_str(), F_OK) == 0) {
        return Library(besideProgram, Lookup::File);
    }
    return Library(LibraryFileName(), Lookup::Search);
}

void Library::Open() {
    ::dlerror();
    const std::string name = lookup_ == Lookup::Search ? path_ : AsFilePath(path_);
    module_ = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) {
        const char* reason = ::dlerror();
        failure_ = reason != nullptr ? reason : "dlopen failed";
    }
}

void Library::Close() { ::dlclose(module_); }

AnyFunction Library::FindLoaded(const char* name) const {
    // dlsym hands out functions as data pointers; POSIX guarantees the
    // conversion back.
    return reinterpret_cast<AnyFunction>(::dlsym(module_, name));
}

}  // namespace kelvoran::loader
