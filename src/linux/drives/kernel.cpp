// A drive is opened for reading only: udev rescans a whole disk each time a
// descriptor opened for writing is closed, so a count that opened drives for
// writing would disturb the machine. Write permission is still demanded,
// because on Windows opening a physical drive takes the rights that writing
// it would.
#include "drives/kernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "drives/device.h"
#include "drives/errors.h"
#include "drives/sysfs.h"
#include "text_file.h"

namespace kelvoran::linux_layer {

namespace {

class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int fd) : fd_(fd) {}
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace

std::vector<BlockEntry> LinuxDriveKernel::ListDisks() { return ReadBlockEntries(blockDirectory_.c_str()); }

OpenedDisk LinuxDriveKernel::Open(std::string_view diskName) {
    const std::string node = DeviceNodePath(diskName);
    if (faccessat(AT_FDCWD, node.c_str(), W_OK, AT_EACCESS) != 0) {
        return {-1, WindowsErrorFromErrno(errno)};
    }
    OwnedDescriptor fd(open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        return {-1, WindowsErrorFromErrno(errno)};
    }
    struct stat status {};
    if (fstat(fd.get(), &status) != 0 || !S_ISBLK(status.st_mode)) {
        return {-1, ERROR_FILE_NOT_FOUND};
    }
    return {fd.release(), 0};
}

void LinuxDriveKernel::Close(int fd) { close(fd); }

bool LinuxDriveKernel::IsNvme(int fd) { return IsNvmeDrive(fd); }

DWORD LinuxDriveKernel::AtaIdentify(int fd, std::uint8_t command, AtaIdentifyBlock& data) {
    return SendAtaIdentify(fd, command, data);
}

DWORD LinuxDriveKernel::NvmeIdentify(int fd, AtaIdentifyBlock& data) { return ReadNvmeIdentify(fd, data); }

DWORD LinuxDriveKernel::Inquiry(int fd, std::optional<std::uint8_t> page, InquiryData& data, std::size_t& received) {
    return SendInquiry(fd, page, data, received);
}

std::optional<std::string> LinuxDriveKernel::Attribute(std::string_view diskName, std::string_view path) {
    std::string file = blockDirectory_;
    file += '/';
    file += diskName;
    file += '/';
    file += path;
    return ReadTextFile(file);
}

}  // namespace kelvoran::linux_layer
