#include <array>

#include "drives/kinds/kind.h"

namespace kelvoran::linux_layer {

namespace {

// ATA comes before SCSI: SATA behind a SAS controller or a translating USB
// bridge is an sd* disk that keeps its ATA texts.
constexpr std::array<const DriveKind*, 5> kKinds = {
    &kNvmeKind, &kAtaKind, &kScsiKind, &kVirtioKind, &kMmcKind,
};

}  // namespace

std::span<const DriveKind* const> DriveKinds() { return kKinds; }

DriveIdentity IdentifyByKind(DriveKernel& kernel, const OpenDisk& disk) {
    for (const DriveKind* kind : DriveKinds()) {
        if (!kind->mayBe(disk.name)) {
            continue;
        }
        if (KindAnswer answer = kind->identify(kernel, disk)) {
            return std::move(*answer);
        }
    }
    return {};
}

}  // namespace kelvoran::linux_layer
