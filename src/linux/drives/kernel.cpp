// A drive is opened for reading only: udev rescans a whole disk each time a
// descriptor opened for writing is closed, so a count that opened drives for
// writing would disturb the machine. Write permission is still demanded, so
// that a drive counts for the callers who could change it.
#include "drives/kernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drives/descriptor.h"
#include "drives/device.h"
#include "text_file.h"

namespace kelvoran::linux_layer {

std::vector<BlockEntry> LinuxDriveKernel::ListDrives() { return ListPhysicalDrives(blockDirectory_.c_str()); }

int LinuxDriveKernel::Open(std::string_view diskName) {
    const std::string node = DeviceNodePath(diskName);
    if (faccessat(AT_FDCWD, node.c_str(), W_OK, AT_EACCESS) != 0) {
        return -1;
    }
    OwnedDescriptor fd(open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!fd.valid() || fstat(fd.get(), &status) != 0 || !S_ISBLK(status.st_mode)) {
        return -1;
    }
    return fd.release();
}

void LinuxDriveKernel::Close(int fd) { close(fd); }

Exchange LinuxDriveKernel::AtaIdentify(int fd, AtaIdentifyBlock& data, std::size_t& received) {
    return SendAtaIdentify(fd, data, received);
}

Exchange LinuxDriveKernel::NvmeIdentify(int fd, NvmeIdentifyBlock& data) { return ReadNvmeIdentify(fd, data); }

Exchange LinuxDriveKernel::Inquiry(int fd, std::optional<std::uint8_t> page, InquiryData& data, std::size_t& received) {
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
