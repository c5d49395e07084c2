/*
 * Answers questions about numbered drives from a listing that is read once and then kept. Each
 * question looks up the entry, opens the drive through the kernel interface, and closes it again
 * when the scoped owner ends.
 */
#include "drives/drives.h"

#include "drives/kinds/kind.h"

namespace kelvoran::linux_layer {

namespace {

// A drive opened through the kernel, closed when its owner ends.
class OpenedDrive {
public:
    OpenedDrive(DriveKernel& kernel, const BlockEntry& drive) : kernel_(kernel), fd_(kernel.Open(drive.name)) {}
    OpenedDrive(const OpenedDrive&) = delete;
    OpenedDrive& operator=(const OpenedDrive&) = delete;
    ~OpenedDrive() {
        if (fd_ >= 0) {
            kernel_.Close(fd_);
        }
    }
    int fd() const { return fd_; }

private:
    DriveKernel& kernel_;
    int fd_;
};

}  // namespace

const BlockEntry* CallDrives::DriveAt(std::int32_t number) {
    // An empty listing is remembered too. The vector is not refilled afterwards, so the pointers
    // returned below stay valid as long as this object.
    if (!drives_) {
        drives_ = kernel_->ListDrives();
    }
    // Negative numbers are rejected before the cast, which would turn them into huge indexes.
    if (number < 0 || static_cast<std::size_t>(number) >= drives_->size()) {
        return nullptr;
    }
    return &(*drives_)[static_cast<std::size_t>(number)];
}

bool CallDrives::Opens(std::int32_t number) {
    const BlockEntry* drive = DriveAt(number);
    return drive != nullptr && OpenedDrive(*kernel_, *drive).fd() >= 0;
}

DriveIdentity CallDrives::Identify(std::int32_t number) {
    const BlockEntry* drive = DriveAt(number);
    if (drive == nullptr) {
        return {};
    }
    // Named so that the descriptor stays open until IdentifyByKind has returned.
    const OpenedDrive opened(*kernel_, *drive);
    if (opened.fd() < 0) {
        return {};
    }
    return IdentifyByKind(*kernel_, {drive->name, drive->devicePath, opened.fd()});
}

}  // namespace kelvoran::linux_layer
