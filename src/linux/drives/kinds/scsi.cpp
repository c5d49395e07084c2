// SCSI and SAS disks, hardware RAID volumes, virtual SCSI disks and USB
// drives without ATA translation (sd* that gave no ATA answer): the
// standard INQUIRY data's vendor and product, and a serial number.
//
// What the kernel already asked the unit when it probed it is read from
// sysfs (device/inquiry, device/vpd_pg80), so no device receives a command
// the kernel keeps from it (it asks USB drives no VPD page, for one); only
// where the kernel gives no such attribute is the device asked itself,
// and page 0x80 only when page 0x00 lists it.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drives/kinds/kind.h"
#include "drives/kinds/names.h"

namespace kelvoran::linux_layer {

namespace {

// Levels from a USB device up to the disk's SCSI device: the interface,
// the SCSI host, the target, the unit, at most a few more.
constexpr std::size_t kMaxUsbLevels = 8;

bool MayBeScsi(std::string_view diskName) { return HasLetterSuffix(diskName, "sd"); }

std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<std::string_view> PathComponents(std::string_view path) {
    std::vector<std::string_view> components;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view component = path.substr(0, slash);
        if (!component.empty()) {
            components.push_back(component);
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return components;
}

bool IsUsbBus(std::string_view component) {
    return component.size() > 3 && component.starts_with("usb") &&
           std::all_of(component.begin() + 3, component.end(), IsDigit);
}

}  // namespace

// How many levels above the disk's `device` link the USB device sits, for a
// disk on USB storage: its link leads through usbN/<device>/<interface>/
// host/target/unit/block/sdX, and the USB device is the last component
// below the bus before the first interface (a name with a colon).
std::optional<std::size_t> UsbDeviceLevels(std::string_view devicePath) {
    const std::vector<std::string_view> components = PathComponents(devicePath);
    const auto bus = std::find_if(components.begin(), components.end(), IsUsbBus);
    const auto block = std::find(components.rbegin(), components.rend(), "block");
    if (bus == components.end() || block == components.rend()) {
        return std::nullopt;
    }
    const auto interface =
        std::find_if(bus + 1, components.end(), [](std::string_view c) { return c.find(':') != c.npos; });
    const auto blockAt = block.base() - 1;
    if (interface == bus + 1 || interface >= blockAt) {
        return std::nullopt;
    }
    const auto levels = static_cast<std::size_t>(blockAt - interface);
    return levels <= kMaxUsbLevels ? std::optional(levels) : std::nullopt;
}

namespace {

// The serial number of the USB device the disk sits on, as udev and lsblk
// show it.
std::optional<std::string> UsbSerial(DriveKernel& kernel, const OpenDisk& disk) {
    const std::optional<std::size_t> levels = UsbDeviceLevels(disk.devicePath);
    if (!levels) {
        return std::nullopt;
    }
    std::string path = "device";
    for (std::size_t level = 0; level < *levels; ++level) {
        path += "/..";
    }
    path += "/serial";
    std::optional<std::string> serial = kernel.Attribute(disk.name, path);
    if (!serial || !HasVisibleText(AttributeValue(*serial))) {
        return std::nullopt;
    }
    return AttributeValue(*serial);
}

std::string AskedSerial(DriveKernel& kernel, int fd, std::span<const std::uint8_t> standard) {
    InquiryData answer{};
    std::size_t received = 0;
    if (kernel.Inquiry(fd, kSupportedPagesPage, answer, received) != Exchange::kAnswered ||
        !ListsPage(std::span(answer).first(received), kUnitSerialNumberPage, standard)) {
        return {};
    }
    answer = {};
    if (kernel.Inquiry(fd, kUnitSerialNumberPage, answer, received) != Exchange::kAnswered) {
        return {};
    }
    return UnitSerialNumber(std::span(answer).first(received), standard).value_or("");
}

// Empty when the device has no serial page.
std::string SerialOf(DriveKernel& kernel, const OpenDisk& disk, std::span<const std::uint8_t> standard,
                     bool kernelProbedUnit) {
    if (std::optional<std::string> usb = UsbSerial(kernel, disk)) {
        return std::move(*usb);
    }
    if (!kernelProbedUnit) {
        return AskedSerial(kernel, disk.fd, standard);
    }
    const std::optional<std::string> page = kernel.Attribute(disk.name, "device/vpd_pg80");
    return page ? UnitSerialNumber(AsBytes(*page), standard).value_or("") : std::string{};
}

KindAnswer IdentifyScsi(DriveKernel& kernel, const OpenDisk& disk) {
    const std::optional<std::string> probed = kernel.Attribute(disk.name, "device/inquiry");
    InquiryData asked{};
    std::span<const std::uint8_t> standard;
    if (probed) {
        standard = AsBytes(*probed);
    } else {
        std::size_t received = 0;
        if (kernel.Inquiry(disk.fd, std::nullopt, asked, received) != Exchange::kAnswered) {
            return DriveIdentity{};
        }
        standard = std::span(asked).first(received);
    }
    std::optional<std::string> model = InquiryVendorProduct(standard);
    if (!model) {
        return DriveIdentity{};
    }
    return DriveIdentity{DriveTexts{std::move(model), SerialOf(kernel, disk, standard, probed.has_value())}};
}

}  // namespace

const DriveKind kScsiKind{"scsi", MayBeScsi, IdentifyScsi};

}  // namespace kelvoran::linux_layer
