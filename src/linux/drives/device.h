// The calls that reach an open drive. Each gives 0 or the Windows error of
// its failure.
#pragma once

#include <cstdint>

#include "drives/commands.h"
#include "drives/scsi.h"
#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

// Whether the drive is an NVMe namespace (it answers NVMe's own ioctl).
bool IsNvmeDrive(int fd);

// Sends an ATA identify command through SG_IO ATA PASS-THROUGH(16); needs
// CAP_SYS_RAWIO.
DWORD SendAtaIdentify(int fd, std::uint8_t command, AtaIdentifyBlock& data);

// Reads the NVMe Identify Controller data and recasts it as ATA identify
// data; needs CAP_SYS_ADMIN on most kernels.
DWORD ReadNvmeIdentify(int fd, AtaIdentifyBlock& data);

// Sends INQUIRY, for the standard data or a VPD page, and gives the number
// of bytes the device answered with; INQUIRY needs no rights beyond an open
// descriptor.
DWORD SendInquiry(int fd, std::optional<std::uint8_t> page, InquiryData& data, std::size_t& received);

}  // namespace kelvoran::linux_layer
