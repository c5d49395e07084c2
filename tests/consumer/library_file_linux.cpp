#include <dlfcn.h>

#include "kelvoran/kelvoran.h"
#include "library_file.h"

std::string LoadedLibraryFile() {
    Dl_info info{};
    // Any export's address lies inside the loaded library.
    if (::dladdr(reinterpret_cast<void*>(&GetAdapterNum), &info) == 0 || info.dli_fname == nullptr) {
        return "";
    }
    return info.dli_fname;
}
