// Loading with LoadLibraryA, as any Windows host loads the DLL.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <array>

#include "kelvoran/loader.h"

namespace kelvoran::loader {

namespace {

std::string WithoutClosingPunctuation(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

std::string DescribeError(DWORD error) {
    std::array<char, 512> message{};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                          message.data(), static_cast<DWORD>(message.size()), nullptr);
    std::string text = "error " + std::to_string(error);
    if (length > 0) {
        text += " (" + WithoutClosingPunctuation(std::string(message.data(), length)) + ")";
    }
    return text;
}

}  // namespace

std::string ExecutableFolder() {
    std::array<char, MAX_PATH> path{};
    const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) {
        return ".";
    }
    const std::string executable(path.data(), length);
    return executable.substr(0, executable.find_last_of("\\/"));
}

bool DefaultFallsBackToInstalled() { return false; }

// LoadLibraryA looks in the program's folder first anyway; the whole path
// keeps the current folder and PATH out of it.
Library Library::Default() { return Library(ExecutableFolder() + "\\" + LibraryFileName(), Lookup::File); }

void Library::Open() {
    // A DLL that cannot be found must not bring up the system's error box.
    const UINT previous = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = ::LoadLibraryA(path_.c_str());
    const DWORD error = ::GetLastError();
    ::SetErrorMode(previous);
    if (module_ == nullptr) {
        failure_ = DescribeError(error);
    }
}

void Library::Close() { ::FreeLibrary(static_cast<HMODULE>(module_)); }

AnyFunction Library::FindLoaded(const char* name) const {
    // GetProcAddress gives one generic pointer type for every export; the
    // cast through the neutral function type says that on purpose.
    return reinterpret_cast<AnyFunction>(::GetProcAddress(static_cast<HMODULE>(module_), name));
}

}  // namespace kelvoran::loader
