#include "drives/list.h"

#include <algorithm>

#include "drives/ascii.h"
#include "drives/order.h"
#include "drives/sysfs.h"

namespace kelvoran::linux_layer {

namespace {

constexpr std::string_view kVirtualDevices = "/devices/virtual/";
constexpr std::string_view kNvmeSubsystems = "/devices/virtual/nvme-subsystem/";
constexpr std::string_view kOpticalPrefix = "sr";
constexpr std::string_view kMmcPrefix = "mmcblk";

// "mmcblk" and the card's number; anything after the number names an area
// of the card (boot0, boot1, rpmb, gp0).
bool IsMmcName(std::string_view name, bool& area) {
    if (!name.starts_with(kMmcPrefix)) {
        return false;
    }
    const std::string_view rest = name.substr(kMmcPrefix.size());
    // For "mmcblk0boot0" the rest is "0boot0": one digit out of six characters, so area becomes
    // true; "mmcblk0" leaves nothing after its digit.
    const std::size_t digits = std::find_if_not(rest.begin(), rest.end(), IsDigit) - rest.begin();
    area = digits < rest.size();
    return digits > 0;
}

bool IsMmcArea(std::string_view name) {
    bool area = false;
    return IsMmcName(name, area) && area;
}

}  // namespace

bool IsPhysicalDrive(const BlockEntry& entry) {
    // An NVMe subsystem path also contains the virtual prefix, so the second search readmits what
    // the first rejects.
    const bool hardwareBacked = entry.devicePath.find(kVirtualDevices) == std::string::npos ||
                                entry.devicePath.find(kNvmeSubsystems) != std::string::npos;
    const std::string_view name(entry.name);
    return hardwareBacked && !entry.hidden && !name.starts_with(kOpticalPrefix) && !IsMmcArea(name);
}

bool IsMmcCard(std::string_view name) {
    bool area = false;
    return IsMmcName(name, area) && !area;
}

std::vector<BlockEntry> PhysicalDrives(std::vector<BlockEntry> entries) {
    std::erase_if(entries, [](const BlockEntry& entry) { return !IsPhysicalDrive(entry); });
    std::sort(entries.begin(), entries.end(),
              [](const BlockEntry& a, const BlockEntry& b) { return KernelNameLess(a.name, b.name); });
    return entries;
}

std::vector<BlockEntry> ListPhysicalDrives(const char* blockDirectory) {
    return PhysicalDrives(ReadBlockEntries(blockDirectory));
}

std::string DeviceNodePath(std::string_view diskName) {
    std::string path = "/dev/";
    path += diskName;
    std::replace(path.begin(), path.end(), '!', '/');
    return path;
}

}  // namespace kelvoran::linux_layer
