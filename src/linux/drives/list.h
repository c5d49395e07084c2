// Which block devices are physical drives, of which kind, and in what
// order: the pure part of turning "\\.\PHYSICALDRIVE<n>" into a device node.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoran::linux_layer {

// One entry of /sys/block: the disk's name, where its link leads, as the
// kernel wrote it ("../devices/pci0000:00/.../block/sda"): the device's
// place in the device tree, and whether the kernel hides the disk from user
// space (its `hidden` attribute is 1).
struct BlockEntry {
    std::string name;
    std::string devicePath;
    bool hidden = false;
};

// A whole disk backed by hardware, one per drive a user would name:
// - Software disks (loop, zram, device mapper, md, nbd) live under
//   /sys/devices/virtual and are left out.
// - An NVMe namespace reached through a subsystem with native multipath is
//   one disk, the namespace head, under
//   /sys/devices/virtual/nvme-subsystem; it is the drive and counts. Each
//   controller's path to it is a hidden disk (nvme0c0n1) with no device
//   node, and never a drive.
// - CD and DVD drives (sr*) are not physical drives on Windows either.
// - An eMMC card lists its boot and RPMB areas (mmcblk0boot0, mmcblk0rpmb)
//   as whole disks beside the card's own disk mmcblk0; they are parts of
//   that one drive.
bool IsPhysicalDrive(const BlockEntry& entry);

// How a drive is identified, as its name tells.
enum class DiskKind {
    kScsi,    // sd*: ATA pass-through first, then the SCSI identity
    kVirtio,  // vd*: the ID string the kernel read from the device
    kMmc,     // mmcblkN: the card's CID register
    kOther,   // NVMe, or ATA pass-through
};
DiskKind KindOfDisk(std::string_view name);

// The names of the physical drives among the entries, drive 0 first, in the
// kernel's naming order.
std::vector<std::string> PhysicalDriveNames(std::vector<BlockEntry> entries);

// The device node of a disk: sysfs writes '/' in a disk's name as '!'
// (cciss!c0d0 is /dev/cciss/c0d0).
std::string DeviceNodePath(std::string_view diskName);

// The drive number of "\\.\PHYSICALDRIVE<n>", n a decimal without sign or
// leading zeros; the name is matched without regard to case, as Windows
// matches object names. Anything else names no drive.
std::optional<std::size_t> ParseDrivePath(const char* fileName);

}  // namespace kelvoran::linux_layer
