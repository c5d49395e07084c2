// The commands sent to a drive, built and judged as plain data: ATA
// IDENTIFY DEVICE through the SCSI ATA PASS-THROUGH(16) command, and the
// NVMe Identify Controller admin command.
#pragma once

#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kelvoran::linux_layer {

constexpr std::size_t kIdentifyDataBytes = 512;
constexpr std::size_t kNvmeIdentifyBytes = 4096;
constexpr std::uint8_t kIdentifyDevice = 0xEC;
constexpr std::size_t kSenseBytes = 32;

using AtaIdentifyBlock = std::array<std::uint8_t, kIdentifyDataBytes>;
using NvmeIdentifyBlock = std::array<std::uint8_t, kNvmeIdentifyBytes>;
using SenseBuffer = std::array<std::uint8_t, kSenseBytes>;
using PassThroughCdb = std::array<std::uint8_t, 16>;

// How long any command sent to a drive may take.
constexpr unsigned kCommandTimeoutMs = 10000;
constexpr std::uint8_t kScsiStatusGood = 0x00;

// The SG_IO request that sends a command block and reads the device's
// answer into `data`, as many bytes as `data` holds.
sg_io_hdr_t ReadingRequest(std::span<std::uint8_t> cdb, std::span<std::uint8_t> data, SenseBuffer& sense);

// Whether neither the host adapter nor the driver reported a failure; the
// device's own status is judged by each command.
bool TransportSucceeded(const sg_io_hdr_t& request);

// ATA PASS-THROUGH(16) for a PIO data-in command of one 512-byte block.
// The 12-byte form is not used: its opcode 0xA1 is also a CD command (BLANK)
// that a translating bridge may take as such.
PassThroughCdb AtaIdentifyCdb(std::uint8_t command);

// The SG_IO request that sends the command block and reads the data block.
sg_io_hdr_t PassThroughRequest(PassThroughCdb& cdb, AtaIdentifyBlock& data, SenseBuffer& sense);

// Whether a completed SG_IO request ran the ATA command without error. A
// translating bridge may answer success with sense data ("ATA pass-through
// information available"), so the ATA status in it decides.
bool PassThroughSucceeded(const sg_io_hdr_t& request, std::span<const std::uint8_t> sense);

// The Identify Controller admin command (opcode 0x06, CNS 1) into the data
// block.
nvme_admin_cmd IdentifyControllerCommand(NvmeIdentifyBlock& data);

// The controller's model number (bytes 24-63) and serial number (bytes
// 4-23) as it wrote them, blanks and all.
std::string NvmeModelNumber(const NvmeIdentifyBlock& controller);
std::string NvmeSerialNumber(const NvmeIdentifyBlock& controller);

}  // namespace kelvoran::linux_layer
