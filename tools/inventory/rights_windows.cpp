// Opening \\.\PHYSICALDRIVEn for the identify command takes an elevated
// token.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "rights.h"

namespace kelvoran::inventory {

namespace {

class Token {
public:
    Token() {
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &handle_)) {
            handle_ = nullptr;
        }
    }
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    ~Token() {
        if (handle_ != nullptr) {
            ::CloseHandle(handle_);
        }
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

bool Elevated() {
    const Token token;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (token.get() == nullptr ||
        !::GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof(elevation), &size)) {
        return true;  // not known: no hint rather than a wrong one
    }
    return elevation.TokenIsElevated != 0;
}

}  // namespace

// SMART_RCV_DRIVE_DATA takes nothing beyond the handle, so opening is the
// one step that takes a right.
std::vector<DriveRight> DriveRights(const std::string&) {
    return {{"opening a drive", "an elevated prompt (Run as administrator)", Elevated()}};
}

}  // namespace kelvoran::inventory
