// Kelvoran loaded at run time, the way a host finds it: opened by path, and
// the nine exports resolved by name into the public header's pointer types.
// Each system's loader lives in a file of its own; the build picks which.
#pragma once

#include <string>
#include <vector>

#include "kelvoran/export_list.h"

namespace kelvoran::loader {

// Whatever a name resolves to, before it is cast to its real type.
using AnyFunction = void (*)();

// The library's file name on this system (on Linux its SONAME, the name the
// dynamic linker knows it by), and the folder of the running program.
const char* LibraryFileName();
std::string ExecutableFolder();

// Whether Library::Default(), finding no copy beside the program, loads the
// installed library that the system's dynamic linker finds.
bool DefaultFallsBackToInstalled();

// One pointer for each export, null when the library lacks the name.
struct Exports {
#define KELVORAN_EXPORT_SLOT(name, type) type name = nullptr;
    KELVORAN_EXPORTS(KELVORAN_EXPORT_SLOT)
#undef KELVORAN_EXPORT_SLOT
};

// Holds one reference to the library for its lifetime. A bare file name is
// taken as a file, not searched for in the system's library folders: on
// Windows from the program's own folder first, elsewhere from the current
// folder.
class Library {
public:
    explicit Library(const std::string& path);
    // The library by a name as the system's loader takes one: for dlopen a
    // name with a slash is a file and a bare name is searched for in the
    // dynamic linker's folders; LoadLibraryA loads a full path as it is and
    // looks for anything else in the DLL search order.
    static Library Named(const std::string& name);
    // The library as a host program finds it when it is given no path: the
    // copy beside its own executable, as a build tree has it, or else, where
    // the system has a dynamic linker that searches, the installed library
    // by its SONAME.
    static Library Default();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    const std::string& path() const { return path_; }
    bool loaded() const { return module_ != nullptr; }
    // The system's own handle (an HMODULE on Windows), null when not loaded.
    void* module() const { return module_; }

    // True when the file opened and every export resolved.
    bool complete() const { return loaded() && missing_.empty(); }
    const Exports& exports() const { return exports_; }
    // The export names the library does not have, in the list's order.
    const std::vector<std::string>& missing() const { return missing_; }
    // Empty when complete; otherwise one line: "cannot load <path>: <why>"
    // or "<path> does not export <name>[, <name>...]".
    std::string reason() const;

    // Any name, null when the library does not export it or is not loaded.
    AnyFunction Find(const char* name) const;
    template <typename Function>
    Function Find(const char* name) const {
        return reinterpret_cast<Function>(Find(name));
    }

private:
    // A file, or a name the system's dynamic linker searches for.
    enum class Lookup { File, Search };
    Library(const std::string& path, Lookup lookup);

    void Open();
    void Close();
    void ResolveExports();
    AnyFunction FindLoaded(const char* name) const;

    std::string path_;
    Lookup lookup_ = Lookup::File;
    void* module_ = nullptr;
    std::string failure_;  // why the file did not open, as the system puts it
    Exports exports_;
    std::vector<std::string> missing_;
};

}  // namespace kelvoran::loader
