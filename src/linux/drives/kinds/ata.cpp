// ATA drives (SATA, IDE, SATA behind a SAS controller, USB bridges that
// translate ATA): IDENTIFY DEVICE through ATA PASS-THROUGH(16), tried on
// every disk that is not NVMe, virtio or MMC.
#include <algorithm>

#include "drives/kinds/kind.h"

namespace kelvoran::linux_layer {

namespace {

bool MayBeAta(std::string_view diskName) {
    return !diskName.starts_with("nvme") && !diskName.starts_with("vd") && !diskName.starts_with("mmcblk");
}

// A bridge may end the pass-through with good status and no data: that is
// no ATA answer.
bool CarriesIdentifyData(const AtaIdentifyBlock& data, std::size_t received) {
    return received > 0 && std::any_of(data.begin(), data.end(), [](std::uint8_t byte) { return byte != 0; });
}

KindAnswer IdentifyAta(DriveKernel& kernel, const OpenDisk& disk) {
    AtaIdentifyData identify;
    std::size_t received = 0;
    switch (kernel.AtaIdentify(disk.fd, identify.bytes, received)) {
    case Exchange::kDenied:
        // Not retried another way, so a drive's texts never depend on who
        // asks.
        return DriveIdentity{};
    case Exchange::kRefused:
        return std::nullopt;
    case Exchange::kAnswered:
        break;
    }
    if (!CarriesIdentifyData(identify.bytes, received)) {
        return std::nullopt;
    }
    return DriveIdentity{identify};
}

}  // namespace

const DriveKind kAtaKind{"ata", MayBeAta, IdentifyAta};

}  // namespace kelvoran::linux_layer
