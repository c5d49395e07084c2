// Which block devices are physical drives, and in what order: drive n is
// the n-th of them. The library and the inventory tool's note on drives
// that did not open share this one rule (the kelvoran_drive_listing
// library).
#pragma once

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
// - CD and DVD drives (sr*) are not fixed disks.
// - An eMMC card lists its boot, RPMB and general-purpose areas
//   (mmcblk0boot0, mmcblk0rpmb, mmcblk0gp0) as whole disks beside the
//   card's own disk mmcblk0; they are parts of that one drive.
bool IsPhysicalDrive(const BlockEntry& entry);

// The physical drives among the entries, drive 0 first, in the kernel's
// naming order.
std::vector<BlockEntry> PhysicalDrives(std::vector<BlockEntry> entries);

// The physical drives of a directory laid out like /sys/block.
std::vector<BlockEntry> ListPhysicalDrives(const char* blockDirectory = "/sys/block");

// Whether the name is an MMC card's own disk (mmcblkN), not one of its
// areas.
bool IsMmcCard(std::string_view name);

// The device node of a disk: sysfs writes '/' in a disk's name as '!'
// (cciss!c0d0 is /dev/cciss/c0d0).
std::string DeviceNodePath(std::string_view diskName);

}  // namespace kelvoran::linux_layer
