/*
 * Words a Windows error code as one line, number first, so that a code without a system message
 * still gives usable text.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <array>

#include "windows_error.h"

namespace kelvoran::inventory {

std::string WindowsErrorText(unsigned long code) {
    std::array<char, 512> message{};
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                    message.data(), static_cast<DWORD>(message.size()), nullptr);
    // The system's message ends with a full stop and a line end.
    while (length > 0 && (message[length - 1] == '\r' || message[length - 1] == '\n' || message[length - 1] == ' ' ||
                          message[length - 1] == '.')) {
        --length;
    }
    // FormatMessageA returns 0 when it fails, which skips the trimming above and leaves just
    // "error 5" for code 5.
    std::string text = "error " + std::to_string(code);
    if (length > 0) {
        text += " (" + std::string(message.data(), length) + ")";
    }
    return text;
}

}  // namespace kelvoran::inventory
