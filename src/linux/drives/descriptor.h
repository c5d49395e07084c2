// A file descriptor owned by one scope, closed when it ends.
#pragma once

#include <unistd.h>

#include <utility>

namespace kelvoran::linux_layer {

// Holds at most one descriptor, with -1 meaning none; ownership moves between objects but is never
// copied, so two owners do not close the same number.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int fd = -1) : fd_(fd) {}
    OwnedDescriptor(OwnedDescriptor&& other) noexcept : fd_(other.release()) {}
    OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept {
        // Releasing the source first makes a self-move harmless: reset then finds -1 and closes
        // nothing.
        reset(other.release());
        return *this;
    }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() { reset(-1); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

}  // namespace kelvoran::linux_layer
