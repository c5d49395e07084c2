#include "drives/handles.h"

#include <cstdint>
#include <mutex>
#include <set>

namespace kelvoran::linux_layer {

namespace {

constexpr std::uintptr_t kHandleStep = 4;

// The descriptors behind live handles; empty whenever no call holds a drive.
class OpenDrives {
public:
    void Add(int fd) {
        std::lock_guard lock(mutex_);
        fds_.insert(fd);
    }
    bool Contains(int fd) {
        std::lock_guard lock(mutex_);
        return fds_.contains(fd);
    }
    bool Remove(int fd) {
        std::lock_guard lock(mutex_);
        return fds_.erase(fd) == 1;
    }

private:
    std::mutex mutex_;
    std::set<int> fds_;
};

OpenDrives& Drives() {
    static OpenDrives drives;
    return drives;
}

}  // namespace

HANDLE HandleFromDescriptor(int fd) {
    return reinterpret_cast<HANDLE>((static_cast<std::uintptr_t>(fd) + 1) * kHandleStep);
}

std::optional<int> DescriptorFromHandle(HANDLE handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value == 0 || value % kHandleStep != 0 || value / kHandleStep - 1 > static_cast<std::uintptr_t>(INT32_MAX)) {
        return std::nullopt;
    }
    return static_cast<int>(value / kHandleStep - 1);
}

HANDLE AdoptDrive(int fd) {
    Drives().Add(fd);
    return HandleFromDescriptor(fd);
}

std::optional<int> HeldDrive(HANDLE handle) {
    const std::optional<int> fd = DescriptorFromHandle(handle);
    if (fd && Drives().Contains(*fd)) {
        return fd;
    }
    return std::nullopt;
}

std::optional<int> ReleaseDrive(HANDLE handle) {
    const std::optional<int> fd = DescriptorFromHandle(handle);
    if (fd && Drives().Remove(*fd)) {
        return fd;
    }
    return std::nullopt;
}

}  // namespace kelvoran::linux_layer
