// Identifying one open drive: the one exchange with it that a call's version
// query and identify command are both answered from.
#pragma once

#include <string_view>

#include "drives/commands.h"
#include "drives/kernel.h"

namespace kelvoran::linux_layer {

// The drive's texts in ATA identify data, or the Windows error that says why
// there are none.
struct DriveIdentity {
    DWORD error = 0;
    AtaIdentifyBlock data{};
};

// By the drive's kind:
// - NVMe (it answers NVMe's own ioctl): Identify Controller;
// - any other disk but virtio and MMC: IDENTIFY DEVICE through ATA
//   PASS-THROUGH, tried first, so SATA behind a SAS controller or a
//   translating USB bridge keeps its ATA texts; an sd* disk that refuses it
//   is then asked its SCSI identity (INQUIRY's vendor and product, and the
//   Unit Serial Number page). A pass-through refused for want of rights is
//   not retried another way, so a drive's texts never depend on the
//   caller's rights;
// - virtio: the device's ID string from sysfs, with no model;
// - MMC: the CID register's product name and serial number from sysfs.
DriveIdentity IdentifyDrive(DriveKernel& kernel, int fd, std::string_view diskName);

}  // namespace kelvoran::linux_layer
