// virtio-blk disks (vd*): the device's ID string, which the kernel reads
// from it for /sys/block/vdX/serial. virtio has no model; a disk whose ID is
// empty or blank is not identified.
#include "drives/kinds/kind.h"
#include "drives/kinds/names.h"

namespace kelvoran::linux_layer {

namespace {

bool MayBeVirtio(std::string_view diskName) { return HasLetterSuffix(diskName, "vd"); }

KindAnswer IdentifyVirtio(DriveKernel& kernel, const OpenDisk& disk) {
    const std::string serial = AttributeValue(kernel.Attribute(disk.name, "serial").value_or(""));
    if (!HasVisibleText(serial)) {
        return DriveIdentity{};
    }
    return DriveIdentity{DriveTexts{std::string{}, serial}};
}

}  // namespace

const DriveKind kVirtioKind{"virtio", MayBeVirtio, IdentifyVirtio};

}  // namespace kelvoran::linux_layer
