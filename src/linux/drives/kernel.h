// What the drive layer asks of the kernel, as one interface, so that a test
// can stand in for the machine's disks: the block device listing, opening
// and closing a disk, the exchanges with a drive and the attributes sysfs
// gives of it. Each exchange gives 0 or the Windows error of its failure.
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
#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

// A disk opened for reading: its descriptor, or the Windows error of the
// failure.
struct OpenedDisk {
    int fd = -1;
    DWORD error = 0;
};

class DriveKernel {
public:
    DriveKernel() = default;
    DriveKernel(const DriveKernel&) = delete;
    DriveKernel& operator=(const DriveKernel&) = delete;
    virtual ~DriveKernel() = default;

    virtual std::vector<BlockEntry> ListDisks() = 0;
    // Opens the disk's node for reading, when the caller could open it for
    // writing; only a block device is kept.
    virtual OpenedDisk Open(std::string_view diskName) = 0;
    virtual void Close(int fd) = 0;

    virtual bool IsNvme(int fd) = 0;
    virtual DWORD AtaIdentify(int fd, std::uint8_t command, AtaIdentifyBlock& data) = 0;
    virtual DWORD NvmeIdentify(int fd, AtaIdentifyBlock& data) = 0;
    virtual DWORD Inquiry(int fd, std::optional<std::uint8_t> page, InquiryData& data, std::size_t& received) = 0;
    // The attribute at `path` under the disk's sysfs directory ("serial",
    // "device/name"), as the kernel wrote it; none when it cannot be read.
    virtual std::optional<std::string> Attribute(std::string_view diskName, std::string_view path) = 0;
};

// The machine's own disks: /sys/block (or another directory laid out like
// it) and the nodes under /dev.
class LinuxDriveKernel final : public DriveKernel {
public:
    explicit LinuxDriveKernel(std::string blockDirectory = "/sys/block") : blockDirectory_(std::move(blockDirectory)) {}

    std::vector<BlockEntry> ListDisks() override;
    OpenedDisk Open(std::string_view diskName) override;
    void Close(int fd) override;
    bool IsNvme(int fd) override;
    DWORD AtaIdentify(int fd, std::uint8_t command, AtaIdentifyBlock& data) override;
    DWORD NvmeIdentify(int fd, AtaIdentifyBlock& data) override;
    DWORD Inquiry(int fd, std::optional<std::uint8_t> page, InquiryData& data, std::size_t& received) override;
    std::optional<std::string> Attribute(std::string_view diskName, std::string_view path) override;

private:
    std::string blockDirectory_;
};

}  // namespace kelvoran::linux_layer
