// Loading with dlopen, for systems with a dynamic linker of that kind.
#include <dlfcn.h>
#include <unistd.h>

#include <array>

#include "library.h"

namespace kelvoran::inventory {

namespace {

std::string ExecutableFolder() {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return ".";
    }
    const std::string executable(path.data(), static_cast<std::size_t>(length));
    return executable.substr(0, executable.find_last_of('/'));
}

// dlopen searches the system's library folders for a bare file name; a user
// who names a file means that file, so it is taken from the current folder.
std::string AsFilePath(const std::string& path) { return path.find('/') == std::string::npos ? "./" + path : path; }

}  // namespace

const char* LibraryFileName() { return "libkelvoran.so"; }

std::string DefaultLibraryPath() { return ExecutableFolder() + "/" + LibraryFileName(); }

LoadedLibrary::LoadedLibrary(const std::string& path) {
    ::dlerror();
    module_ = ::dlopen(AsFilePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) {
        const char* reason = ::dlerror();
        failure_ = reason != nullptr ? reason : "dlopen failed";
    }
}

LoadedLibrary::~LoadedLibrary() {
    if (module_ != nullptr) {
        ::dlclose(module_);
    }
}

AnyFunction LoadedLibrary::Find(const char* name) const {
    // dlsym hands out functions as data pointers; POSIX guarantees the
    // conversion back.
    return reinterpret_cast<AnyFunction>(::dlsym(module_, name));
}

}  // namespace kelvoran::inventory
