/*
 * Sends identify and inquiry commands to an open descriptor by ioctl. Each exchange builds its
 * command and request in locals, sends them, then checks failure at two levels: the ioctl's own
 * errno, turned into a Windows code, and the status the device reported, which becomes
 * ERROR_IO_DEVICE.
 */
#include "drives/device.h"

#include <sys/ioctl.h>

#include <cerrno>

#include "drives/errors.h"

namespace kelvoran::linux_layer {

namespace {

// Interrupted ioctls are sent again: the commands only read.
template <typename Argument>
int RetryingIoctl(int fd, unsigned long request, Argument argument) {
    int result;
    do {
        result = ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

}  // namespace

// The ioctl returns the namespace's number, which starts at 1, so a failure's -1 reads as not
// NVMe.
bool IsNvmeDrive(int fd) { return RetryingIoctl(fd, NVME_IOCTL_ID, 0) > 0; }

DWORD SendAtaIdentify(int fd, std::uint8_t command, AtaIdentifyBlock& data) {
    PassThroughCdb cdb = AtaIdentifyCdb(command);
    SenseBuffer sense{};
    sg_io_hdr_t request = PassThroughRequest(cdb, data, sense);
    if (RetryingIoctl(fd, SG_IO, &request) != 0) {
        return WindowsErrorFromErrno(errno);
    }
    // A zero from SG_IO says only that the request was carried; the drive's own verdict lies in
    // the request's status and the sense data.
    return PassThroughSucceeded(request, sense) ? 0 : ERROR_IO_DEVICE;
}

DWORD ReadNvmeIdentify(int fd, AtaIdentifyBlock& data) {
    NvmeIdentifyBlock controller{};
    nvme_admin_cmd command = IdentifyControllerCommand(controller);
    const int result = RetryingIoctl(fd, NVME_IOCTL_ADMIN_CMD, &command);
    if (result < 0) {
        return WindowsErrorFromErrno(errno);
    }
    if (result > 0) {
        return ERROR_IO_DEVICE;  // the controller's own status: the command failed
    }
    data = AtaIdentifyFromNvme(controller);
    return 0;
}

DWORD SendInquiry(int fd, std::optional<std::uint8_t> page, InquiryData& data, std::size_t& received) {
    InquiryCdb cdb = InquiryCommand(page);
    SenseBuffer sense{};
    sg_io_hdr_t request = InquiryRequest(cdb, data, sense);
    // Cleared before the ioctl, so both failure returns leave a count of zero.
    received = 0;
    if (RetryingIoctl(fd, SG_IO, &request) != 0) {
        return WindowsErrorFromErrno(errno);
    }
    if (!ScsiCommandSucceeded(request)) {
        return ERROR_IO_DEVICE;
    }
    received = ReceivedBytes(request);
    return 0;
}

}  // namespace kelvoran::linux_layer
