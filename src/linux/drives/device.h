// The calls that reach an open drive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "drives/commands.h"
#include "drives/kernel.h"
#include "drives/scsi.h"

namespace kelvoran::linux_layer {

// Sends IDENTIFY DEVICE through SG_IO ATA PASS-THROUGH(16) and gives the
// number of bytes that arrived; needs CAP_SYS_RAWIO.
Exchange SendAtaIdentify(int fd, AtaIdentifyBlock& data, std::size_t& received);

// Reads the NVMe Identify Controller data; needs CAP_SYS_ADMIN on most
// kernels.
Exchange ReadNvmeIdentify(int fd, NvmeIdentifyBlock& data);

// Sends INQUIRY, for the standard data or a VPD page, and gives the number
// of bytes the device answered with; INQUIRY needs no rights beyond an open
// descriptor.
Exchange SendInquiry(int fd, std::optional<std::uint8_t> page, InquiryData& data, std::size_t& received);

}  // namespace kelvoran::linux_layer
