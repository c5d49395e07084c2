// What both systems' loaders share: resolving the nine exports and saying
// why a library cannot be used.
#include "kelvoran/loader.h"

namespace kelvoran::loader {

const char* LibraryFileName() { return KELVORAN_LIBRARY_FILE; }

Library::Library(const std::string& path) : Library(path, Lookup::File) {}

Library Library::Named(const std::string& name) {
    // Returning the new object directly is what lets this compile, as Library can't be copied.
    return Library(name, name.find('/') == std::string::npos ? Lookup::Search : Lookup::File);
}

// Opening comes first because resolving needs the module. After a failed open missing_ stays
// empty, so an empty list alone doesn't mean a complete library.
Library::Library(const std::string& path, Lookup lookup) : path_(path), lookup_(lookup) {
    Open();
    if (loaded()) {
        ResolveExports();
    }
}

Library::~Library() {
    if (loaded()) {
        Close();
    }
}

AnyFunction Library::Find(const char* name) const { return loaded() ? FindLoaded(name) : nullptr; }

// Expands to one lookup for each listed export. A missing name is recorded and the rest are still
// tried, so reason() can list them all.
void Library::ResolveExports() {
#define KELVORAN_RESOLVE_EXPORT(name, type)              \
    exports_.name = reinterpret_cast<type>(Find(#name)); \
    if (exports_.name == nullptr) {                      \
        missing_.emplace_back(#name);                    \
    }
    KELVORAN_EXPORTS(KELVORAN_RESOLVE_EXPORT)
#undef KELVORAN_RESOLVE_EXPORT
}

std::string Library::reason() const {
    // Tested first, since missing_ is empty here too and would read as success.
    if (!loaded()) {
        return "cannot load " + path_ + ": " + failure_;
    }
    if (missing_.empty()) {
        return "";
    }
    std::string names;
    for (const std::string& name : missing_) {
        names += (names.empty() ? "" : ", ") + name;
    }
    return path_ + " does not export " + names;
}

}  // namespace kelvoran::loader
