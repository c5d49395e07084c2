// NVMe namespaces (nvmeXnY, a multipath namespace head through its own
// node): the controller's Identify Controller data. A head with no live
// path, or a caller without the rights, is not identified.
#include "drives/kinds/kind.h"

namespace kelvoran::linux_layer {

namespace {

bool MayBeNvme(std::string_view diskName) { return diskName.starts_with("nvme"); }

KindAnswer IdentifyNvme(DriveKernel& kernel, const OpenDisk& disk) {
    NvmeIdentifyBlock controller{};
    if (kernel.NvmeIdentify(disk.fd, controller) != Exchange::kAnswered) {
        return DriveIdentity{};
    }
    return DriveIdentity{DriveTexts{NvmeModelNumber(controller), NvmeSerialNumber(controller)}};
}

}  // namespace

const DriveKind kNvmeKind{"nvme", MayBeNvme, IdentifyNvme};

}  // namespace kelvoran::linux_layer
