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

}  // namespace

const char* DriveRightsNeeded() { return "an elevated prompt (Run as administrator)"; }

bool LacksDriveRights() {
    const Token token;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (token.get() == nullptr ||
        !::GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof(elevation), &size)) {
        return false;  // not known: no hint rather than a wrong one
    }
    return elevation.TokenIsElevated == 0;
}

}  // namespace kelvoran::inventory
