#include "identity/names.h"

#include <cstring>

namespace kelvoran {

namespace {

constexpr DWORD kNameBufferBytes = 256;

// The result of the call is not tested: a failed call leaves the buffer all
// zero, which reads as the empty name.
template <typename Query>
std::string ReadName(Query query) {
    char buffer[kNameBufferBytes] = {};
    DWORD length = kNameBufferBytes;
    query(buffer, &length);
    return std::string(buffer, strnlen(buffer, sizeof(buffer)));
}

}  // namespace

std::string GetHostName(System& system) {
    return ReadName([&](LPSTR buffer, LPDWORD length) { return system.GetComputerNameA(buffer, length); });
}

std::string GetCurUserName(System& system) {
    return ReadName([&](LPSTR buffer, LPDWORD length) { return system.GetUserNameA(buffer, length); });
}

}  // namespace kelvoran
