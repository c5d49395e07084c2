#include "drives/list.h"

#include <algorithm>

#include "drives/ascii.h"
#include "drives/order.h"
#include "windows/facts/drives.h"

namespace kelvoran::linux_layer {

// The Windows answers this layer gives back are shaped by the Windows layer's constants.
using namespace windows_layer;

namespace {

constexpr std::string_view kVirtualDevices = "/devices/virtual/";
constexpr std::string_view kNvmeSubsystems = "/devices/virtual/nvme-subsystem/";
constexpr std::string_view kOpticalPrefix = "sr";
constexpr std::string_view kScsiPrefix = "sd";
constexpr std::string_view kVirtioPrefix = "vd";
constexpr std::string_view kMmcPrefix = "mmcblk";
// More digits than any drive count; keeps the parse free of overflow.
constexpr std::size_t kMaxDriveDigits = 9;

bool AllOf(std::string_view text, bool (*test)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), test);
}

// "mmcblk" and the card's number; anything after the number names an area
// of the card (boot0, boot1, rpmb, gp0).
bool IsMmcName(std::string_view name, bool& area) {
    if (!name.starts_with(kMmcPrefix)) {
        return false;
    }
    const std::string_view rest = name.substr(kMmcPrefix.size());
    const std::size_t digits = std::find_if_not(rest.begin(), rest.end(), IsDigit) - rest.begin();
    area = digits < rest.size();
    return digits > 0;
}

bool IsMmcArea(std::string_view name) {
    bool area = false;
    return IsMmcName(name, area) && area;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
    return text.size() == upper.size() &&
           std::equal(text.begin(), text.end(), upper.begin(), [](char a, char b) { return AsciiUpper(a) == b; });
}

}  // namespace

bool IsPhysicalDrive(const BlockEntry& entry) {
    const bool hardwareBacked = entry.devicePath.find(kVirtualDevices) == std::string::npos ||
                                entry.devicePath.find(kNvmeSubsystems) != std::string::npos;
    const std::string_view name(entry.name);
    return hardwareBacked && !entry.hidden && !name.starts_with(kOpticalPrefix) && !IsMmcArea(name);
}

DiskKind KindOfDisk(std::string_view name) {
    if (name.starts_with(kScsiPrefix) && AllOf(name.substr(kScsiPrefix.size()), IsLowerLetter)) {
        return DiskKind::kScsi;
    }
    if (name.starts_with(kVirtioPrefix) && AllOf(name.substr(kVirtioPrefix.size()), IsLowerLetter)) {
        return DiskKind::kVirtio;
    }
    if (bool area = false; IsMmcName(name, area) && !area) {
        return DiskKind::kMmc;
    }
    return DiskKind::kOther;
}

std::vector<std::string> PhysicalDriveNames(std::vector<BlockEntry> entries) {
    std::vector<std::string> names;
    for (BlockEntry& entry : entries) {
        if (IsPhysicalDrive(entry)) {
            names.push_back(std::move(entry.name));
        }
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return KernelNameLess(a, b); });
    return names;
}

std::string DeviceNodePath(std::string_view diskName) {
    std::string path = "/dev/";
    path += diskName;
    std::replace(path.begin(), path.end(), '!', '/');
    return path;
}

std::optional<std::size_t> ParseDrivePath(const char* fileName) {
    if (fileName == nullptr) {
        return std::nullopt;
    }
    const std::string_view path(fileName);
    if (path.size() <= kDrivePathPrefix.size() ||
        !EqualsIgnoringCase(path.substr(0, kDrivePathPrefix.size()), kDrivePathPrefix)) {
        return std::nullopt;
    }
    const std::string_view digits = path.substr(kDrivePathPrefix.size());
    const bool allDigits = std::all_of(digits.begin(), digits.end(), IsDigit);
    if (!allDigits || digits.size() > kMaxDriveDigits || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    std::size_t number = 0;
    for (char digit : digits) {
        number = number * 10 + static_cast<std::size_t>(digit - '0');
    }
    return number;
}

}  // namespace kelvoran::linux_layer
