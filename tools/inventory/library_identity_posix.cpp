// The loaded file found by dladdr1, its real name by following the links to
// it, its SONAME read from the dynamic section the dynamic linker has
// already mapped.
#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <unistd.h>

#include <array>

#include "library_identity.h"

namespace kelvoran::inventory {

namespace {

// Links chained further than this are taken to loop.
constexpr int kMostLinks = 8;

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string Folder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The name of the file a path leads to. Only links in its last part can
// change that name, so only they are followed, one readlink each; the
// folders above are left as they are.
std::string RealFileName(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        std::array<char, PATH_MAX> target{};
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            break;  // not a link: this is the file
        }
        const std::string next(target.data(), static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : Folder(current) + "/" + next;
    }
    return BaseName(current);
}

std::optional<std::string> SharedObjectName(const link_map& map) {
    const ElfW(Dyn)* dynamic = map.l_ld;
    if (dynamic == nullptr) {
        return std::nullopt;
    }
    ElfW(Addr) strings = 0;
    std::optional<ElfW(Xword)> name;
    for (; dynamic->d_tag != DT_NULL; ++dynamic) {
        if (dynamic->d_tag == DT_STRTAB) {
            strings = dynamic->d_un.d_ptr;
        } else if (dynamic->d_tag == DT_SONAME) {
            name = dynamic->d_un.d_val;
        }
    }
    if (!name || strings == 0) {
        return std::nullopt;
    }
    // glibc relocates DT_STRTAB in place on most architectures; where it
    // does not, the entry is still relative to the load address.
    if (strings < map.l_addr) {
        strings += map.l_addr;
    }
    return std::string(reinterpret_cast<const char*>(strings + *name));
}

}  // namespace

LibraryIdentity IdentifyLibrary(void (*anyExport)()) {
    Dl_info info{};
    link_map* map = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(anyExport), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    LibraryIdentity identity;
    identity.file = RealFileName(info.dli_fname);
    if (map != nullptr) {
        identity.soname = SharedObjectName(*map);
    }
    identity.version = VersionFromSharedObjectName(identity.file);
    if (!identity.version && identity.soname) {
        identity.version = VersionFromSharedObjectName(*identity.soname);
    }
    return identity;
}

}  // namespace kelvoran::inventory
