// The loaded DLL found by an address inside it, its version read from the
// file's version resource.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <array>
#include <vector>

#include "library_identity.h"

namespace kelvoran::inventory {

namespace {

std::string ModulePath(HMODULE module) {
    std::array<char, MAX_PATH> path{};
    const DWORD length = ::GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit is cut and the returned length equals the buffer size, so a cut
    // path counts as a failure, just as a length of 0 does.
    if (length == 0 || length >= path.size()) {
        return {};
    }
    return std::string(path.data(), length);
}

std::optional<std::string> FileVersion(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<char> data(size);
    if (!::GetFileVersionInfoA(path.c_str(), 0, size, data.data())) {
        return std::nullopt;
    }
    // After the query this points into data, so data has to outlive its use. The lone backslash
    // asks for the root block, which holds the fixed version numbers.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!::VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        return std::nullopt;
    }
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
}

}  // namespace

LibraryIdentity IdentifyLibrary(void (*anyExport)()) {
    HMODULE module = nullptr;
    // The loader holds its own reference; this lookup takes none.
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCSTR>(anyExport), &module)) {
        return {};
    }
    const std::string path = ModulePath(module);
    LibraryIdentity identity;
    // For an empty path find_last_of gives npos, npos + 1 wraps to 0, and the file name comes out
    // empty as well.
    identity.file = path.substr(path.find_last_of("\\/") + 1);
    identity.version = FileVersion(path);
    return identity;
}

}  // namespace kelvoran::inventory
