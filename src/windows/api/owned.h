// RAII owners for what the system hands out during one call: each releases
// its resource through the same WindowsApi that acquired it, on every path.
#pragma once

#include <utility>

#include "windows/api/windows_api.h"

namespace kelvoran::windows_layer {

// Owns a handle from CreateFileA; INVALID_HANDLE_VALUE means none.
class OwnedHandle {
public:
    OwnedHandle(WindowsApi& system, HANDLE handle) : system_(&system), handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept
        : system_(other.system_), handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    OwnedHandle& operator=(OwnedHandle&&) = delete;
    ~OwnedHandle() { Close(); }

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

    void Close() {
        if (valid()) {
            system_->CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
        }
    }

private:
    WindowsApi* system_;
    HANDLE handle_;
};

// Owns a registry key opened by RegOpenKeyA or RegOpenKeyExA.
class OwnedKey {
public:
    OwnedKey(WindowsApi& system, HKEY key) : system_(&system), key_(key) {}
    OwnedKey(const OwnedKey&) = delete;
    OwnedKey& operator=(const OwnedKey&) = delete;
    ~OwnedKey() { system_->RegCloseKey(key_); }

    HKEY get() const { return key_; }

private:
    WindowsApi* system_;
    HKEY key_;
};

// Owns a heap block from GlobalAlloc. The block is released even when the
// allocation failed: GlobalFree accepts null and does nothing with it.
class OwnedBlock {
public:
    OwnedBlock(WindowsApi& system, HGLOBAL block) : system_(&system), block_(block) {}
    OwnedBlock(OwnedBlock&& other) noexcept
        : system_(other.system_), block_(std::exchange(other.block_, nullptr)), released_(other.released_) {
        other.released_ = true;
    }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;
    OwnedBlock& operator=(OwnedBlock&&) = delete;
    ~OwnedBlock() {
        if (!released_) {
            system_->GlobalFree(block_);
        }
    }

    HGLOBAL get() const { return block_; }

private:
    WindowsApi* system_;
    HGLOBAL block_;
    bool released_ = false;
};

}  // namespace kelvoran::windows_layer
