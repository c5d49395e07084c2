// What the drive layer asks of the kernel, as one interface, so that a test
// can stand in for the machine's disks: the block device listing, opening
// and closing a disk, the exchanges with a drive and the attributes sysfs
// gives of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drives/commands.h"
#include "drives/list.h"
#include "drives/scsi.h"

namespace kelvoran::linux_layer {

// How an exchange with a drive ended: it answered, it (or its driver)
// refused the command, or the caller lacks the rights to send it.
enum class Exchange { kAnswered, kRefused, kDenied };

class DriveKernel {
public:
    DriveKernel() = default;
    DriveKernel(const DriveKernel&) = delete;
    DriveKernel& operator=(const DriveKernel&) = delete;
    virtual ~DriveKernel() = default;

    // The physical drives, drive 0 first (ListPhysicalDrives).
    virtual std::vector<BlockEntry> ListDrives() = 0;
    // Opens the disk's node for reading, when the caller could open it for
    // writing; only a block device is kept. -1 when it does not open.
    virtual int Open(std::string_view diskName) = 0;
    virtual void Close(int fd) = 0;

    // IDENTIFY DEVICE through ATA PASS-THROUGH(16), with the bytes that
    // arrived.
    virtual Exchange AtaIdentify(int fd, AtaIdentifyBlock& data, std::size_t& received) = 0;
    virtual Exchange NvmeIdentify(int fd, NvmeIdentifyBlock& data) = 0;
    // INQUIRY for the standard data (no page) or a VPD page.
    virtual Exchange Inquiry(int fd, std::optional<std::uint8_t> page, InquiryData& data, std::size_t& received) = 0;
    // The attribute at `path` under the disk's sysfs directory ("serial",
    // "device/vpd_pg80"), as the kernel wrote it; none when it cannot be
    // read.
    virtual std::optional<std::string> Attribute(std::string_view diskName, std::string_view path) = 0;
};

// The machine's own disks: /sys/block (or another directory laid out like
// it) and the nodes under /dev.
class LinuxDriveKernel final : public DriveKernel {
public:
    explicit LinuxDriveKernel(std::string blockDirectory = "/sys/block") : blockDirectory_(std::move(blockDirectory)) {}

    std::vector<BlockEntry> ListDrives() override;
    int Open(std::string_view diskName) override;
    void Close(int fd) override;
    Exchange AtaIdentify(int fd, AtaIdentifyBlock& data, std::size_t& received) override;
    Exchange NvmeIdentify(int fd, NvmeIdentifyBlock& data) override;
    Exchange Inquiry(int fd, std::optional<std::uint8_t> page, InquiryData& data, std::size_t& received) override;
    std::optional<std::string> Attribute(std::string_view diskName, std::string_view path) override;

private:
    std::string blockDirectory_;
};

}  // namespace kelvoran::linux_layer
