// The physical drives the object manager lists (PhysicalDrive0, ...), each
// opened as the library opens it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string_view>
#include <vector>

#include "drive_refusal.h"
#include "windows_error.h"

namespace kelvoran::inventory {

namespace {

constexpr std::string_view kDrivePrefix = "PhysicalDrive";

// Every DOS device name, each NUL-terminated, the list ended by another NUL.
std::vector<std::string> DeviceNames() {
    std::vector<char> buffer(64 * 1024);
    const DWORD length = ::QueryDosDeviceA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    std::vector<std::string> names;
    for (std::size_t at = 0; at < length && buffer[at] != '\0';) {
        const std::string name(buffer.data() + at);
        at += name.size() + 1;
        names.push_back(name);
    }
    return names;
}

// Empty when the drive opens.
std::string Refusal(const std::string& path) {
    const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return WindowsErrorText(::GetLastError());
    }
    ::CloseHandle(handle);
    return "";
}

}  // namespace

std::string DriveRefusal() {
    std::size_t disks = 0;
    std::string first;
    for (const std::string& name : DeviceNames()) {
        if (name.size() <= kDrivePrefix.size() ||
            _strnicmp(name.c_str(), kDrivePrefix.data(), kDrivePrefix.size()) != 0) {
            continue;
        }
        ++disks;
        if (first.empty()) {
            const std::string path = "\\\\.\\" + name;
            if (const std::string reason = Refusal(path); !reason.empty()) {
                first = path + ": " + reason;
            }
        }
    }
    return RefusalNote(disks, first);
}

}  // namespace kelvoran::inventory
