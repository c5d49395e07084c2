// MMC, eMMC and SD cards (mmcblkN): the card's CID register as the kernel
// gives it under the device. A card whose CID gives neither text is not
// identified.
#include "drives/kinds/kind.h"
#include "drives/kinds/names.h"

namespace kelvoran::linux_layer {

namespace {

constexpr std::string_view kHexPrefix = "0x";

bool MayBeMmc(std::string_view diskName) { return IsMmcCard(diskName); }

// The kernel writes the serial number in hexadecimal ("0xdeadbeef\n"); the
// card's texts give it in upper case without the 0x: "DEADBEEF".
std::string MmcSerialText(std::string_view attribute) {
    std::string serial = AttributeValue(attribute);
    if (serial.size() >= kHexPrefix.size() && serial[0] == '0' && (serial[1] == 'x' || serial[1] == 'X')) {
        serial.erase(0, kHexPrefix.size());
    }
    for (char& c : serial) {
        c = AsciiUpper(c);
    }
    return serial;
}

KindAnswer IdentifyMmc(DriveKernel& kernel, const OpenDisk& disk) {
    const std::string model = AttributeValue(kernel.Attribute(disk.name, "device/name").value_or(""));
    const std::string serial = MmcSerialText(kernel.Attribute(disk.name, "device/serial").value_or(""));
    if (!HasVisibleText(model) && !HasVisibleText(serial)) {
        return DriveIdentity{};
    }
    return DriveIdentity{DriveTexts{model, serial}};
}

}  // namespace

const DriveKind kMmcKind{"mmc", MayBeMmc, IdentifyMmc};

}  // namespace kelvoran::linux_layer
