/*
 * Sends one identify or inquiry command to an open descriptor and reduces the outcome to answered,
 * denied or refused. Each function builds its request on the stack, issues the ioctl, then judges
 * the kernel's result before the device's own. The descriptor stays the caller's and is not closed
 * here.
 */
#include "drives/device.h"

#include <sys/ioctl.h>

#include <cerrno>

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

// Missing rights are kept apart from other failures, so a caller can tell the two outcomes apart.
Exchange FailedCall(int error) { return error == EACCES || error == EPERM ? Exchange::kDenied : Exchange::kRefused; }

}  // namespace

Exchange SendAtaIdentify(int fd, AtaIdentifyBlock& data, std::size_t& received) {
    PassThroughCdb cdb = AtaIdentifyCdb(kIdentifyDevice);
    SenseBuffer sense{};
    sg_io_hdr_t request = PassThroughRequest(cdb, data, sense);
    // Set before the call so that each failing path reports no bytes.
    received = 0;
    if (RetryingIoctl(fd, SG_IO, &request) != 0) {
        return FailedCall(errno);
    }
    // An ioctl result of 0 only means the request was carried out; the device's verdict is in the
    // request's status fields.
    if (!PassThroughSucceeded(request, sense)) {
        return Exchange::kRefused;
    }
    received = ReceivedBytes(request);
    return Exchange::kAnswered;
}

Exchange ReadNvmeIdentify(int fd, NvmeIdentifyBlock& data) {
    nvme_admin_cmd command = IdentifyControllerCommand(data);
    const int result = RetryingIoctl(fd, NVME_IOCTL_ADMIN_CMD, &command);
    if (result < 0) {
        return FailedCall(errno);
    }
    // A positive result is the controller's own status: the command failed.
    return result == 0 ? Exchange::kAnswered : Exchange::kRefused;
}

Exchange SendInquiry(int fd, std::optional<std::uint8_t> page, InquiryData& data, std::size_t& received) {
    InquiryCdb cdb = InquiryCommand(page);
    SenseBuffer sense{};
    sg_io_hdr_t request = InquiryRequest(cdb, data, sense);
    received = 0;
    if (RetryingIoctl(fd, SG_IO, &request) != 0) {
        return FailedCall(errno);
    }
    if (!ScsiCommandSucceeded(request)) {
        return Exchange::kRefused;
    }
    received = ReceivedBytes(request);
    return Exchange::kAnswered;
}

}  // namespace kelvoran::linux_layer
