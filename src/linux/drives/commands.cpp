/*
 * Builds ATA and NVMe identify commands as plain data and judges how an SG_IO request ended,
 * without making a system call itself. A request is assembled from a command block, a data block
 * and a sense buffer; once the kernel has filled in the result fields, transport, device status
 * and sense data are checked in that order. Requests hold only pointers to the caller's buffers,
 * so those must stay alive and in place until the command has completed.
 */
#include "drives/commands.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kelvoran::linux_layer {

namespace {

constexpr std::uint8_t kAtaPassThrough16 = 0x85;
constexpr std::uint8_t kProtocolPioDataIn = 4;
// T_DIR (from the device), BYT_BLOK (length in blocks), T_LENGTH 2 (the
// length is in the sector count field); CK_COND clear.
constexpr std::uint8_t kTransferFlags = 0x08 | 0x04 | 0x02;
constexpr std::uint8_t kDeviceRegister = 0xA0;

constexpr std::uint8_t kStatusCheckCondition = 0x02;
constexpr std::uint16_t kDriverStatusMask = 0x07;  // the driver's error, apart from its "sense present" bit

constexpr std::uint8_t kSenseKeyNone = 0x0;
constexpr std::uint8_t kSenseKeyRecovered = 0x1;
constexpr std::uint8_t kAscPassThroughInfo = 0x00;
constexpr std::uint8_t kAscqPassThroughInfo = 0x1D;
constexpr std::uint8_t kAtaStatusDescriptor = 0x09;
constexpr std::uint8_t kAtaStatusError = 0x01;
constexpr std::uint8_t kAtaStatusDeviceFault = 0x20;

constexpr std::uint8_t kNvmeAdminIdentify = 0x06;
constexpr std::uint32_t kCnsController = 1;

constexpr std::size_t kNvmeSerialOffset = 4;
constexpr std::size_t kNvmeSerialBytes = 20;
constexpr std::size_t kNvmeModelOffset = 24;
constexpr std::size_t kNvmeModelBytes = 40;

// The defaults also stand for sense data that could not be read: their ascq of 0 does not match
// the pass-through code, so PassThroughSucceeded treats such sense as a failure.
struct SenseFacts {
    std::uint8_t key = 0;
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;
    int ataStatus = -1;  // -1 when the sense data carries none
};

int DescriptorAtaStatus(std::span<const std::uint8_t> sense) {
    // The walk stops at the smaller of what arrived and what byte 7 announces. With 32 bytes and
    // an additional length of 14 the end is 22, so a descriptor at 8 has its status at 21, just
    // inside.
    const std::size_t end = std::min<std::size_t>(sense.size(), 8u + sense[7]);
    // The two header bytes are counted even for a descriptor of length 0, so the walk advances on
    // each pass and ends.
    for (std::size_t at = 8; at + 1 < end; at += 2u + sense[at + 1]) {
        if (sense[at] == kAtaStatusDescriptor && at + 13 < end) {
            return sense[at + 13];
        }
    }
    return -1;
}

// Descriptor sense (response codes 0x72, 0x73) or fixed sense (0x70, 0x71),
// where a pass-through puts the ATA status in the information field.
SenseFacts ReadSense(std::span<const std::uint8_t> sense) {
    SenseFacts facts;
    // DescriptorAtaStatus reads byte 7 without a check of its own and relies on this minimum.
    if (sense.size() < 8) {
        return facts;
    }
    // The top bit is a validity flag and not part of the response code: 0xF0 is read as 0x70.
    const std::uint8_t response = sense[0] & 0x7F;
    if (response == 0x72 || response == 0x73) {
        facts.key = sense[1] & 0x0F;
        facts.asc = sense[2];
        facts.ascq = sense[3];
        facts.ataStatus = DescriptorAtaStatus(sense);
    } else if ((response == 0x70 || response == 0x71) && sense.size() >= 14) {
        facts.key = sense[2] & 0x0F;
        facts.asc = sense[12];
        facts.ascq = sense[13];
        facts.ataStatus = sense[4];
    }
    return facts;
}

// A status of 0x50 passes; 0x51 has the error bit set and fails, as does the -1 of a missing
// status.
bool AtaStatusClean(int status) { return status >= 0 && (status & (kAtaStatusError | kAtaStatusDeviceFault)) == 0; }

std::string_view ControllerText(const NvmeIdentifyBlock& controller, std::size_t offset, std::size_t bytes) {
    return {reinterpret_cast<const char*>(controller.data()) + offset, bytes};
}

}  // namespace

PassThroughCdb AtaIdentifyCdb(std::uint8_t command) {
    PassThroughCdb cdb{};
    cdb[0] = kAtaPassThrough16;
    // The protocol field starts at bit 1, so 4 is stored as 0x08.
    cdb[1] = kProtocolPioDataIn << 1;
    cdb[2] = kTransferFlags;
    cdb[6] = 1;  // sector count: one block
    cdb[13] = kDeviceRegister;
    cdb[14] = command;
    return cdb;
}

sg_io_hdr_t ReadingRequest(std::span<std::uint8_t> cdb, std::span<std::uint8_t> data, SenseBuffer& sense) {
    sg_io_hdr_t request;
    std::memset(&request, 0, sizeof(request));
    request.interface_id = 'S';
    request.dxfer_direction = SG_DXFER_FROM_DEV;
    request.cmd_len = static_cast<unsigned char>(cdb.size());
    request.mx_sb_len = static_cast<unsigned char>(sense.size());
    request.dxfer_len = static_cast<unsigned>(data.size());
    request.dxferp = data.data();
    request.cmdp = cdb.data();
    request.sbp = sense.data();
    request.timeout = kCommandTimeoutMs;
    return request;
}

bool TransportSucceeded(const sg_io_hdr_t& request) {
    // A driver status of 0x08 masks to 0 and passes, so a command that came back with sense data
    // still gets that data judged.
    return request.host_status == 0 && (request.driver_status & kDriverStatusMask) == 0;
}

sg_io_hdr_t PassThroughRequest(PassThroughCdb& cdb, AtaIdentifyBlock& data, SenseBuffer& sense) {
    return ReadingRequest(cdb, data, sense);
}

bool PassThroughSucceeded(const sg_io_hdr_t& request, std::span<const std::uint8_t> sense) {
    if (!TransportSucceeded(request)) {
        return false;
    }
    if (request.status == kScsiStatusGood) {
        return true;
    }
    if (request.status != kStatusCheckCondition) {
        return false;
    }
    // Only the bytes the kernel reports as written are parsed, capped at the buffer's size.
    const SenseFacts facts = ReadSense(sense.first(std::min<std::size_t>(sense.size(), request.sb_len_wr)));
    const bool informational = (facts.key == kSenseKeyNone || facts.key == kSenseKeyRecovered) &&
                               facts.asc == kAscPassThroughInfo && facts.ascq == kAscqPassThroughInfo;
    return informational && AtaStatusClean(facts.ataStatus);
}

nvme_admin_cmd IdentifyControllerCommand(NvmeIdentifyBlock& data) {
    nvme_admin_cmd command;
    std::memset(&command, 0, sizeof(command));
    command.opcode = kNvmeAdminIdentify;
    command.addr = reinterpret_cast<std::uintptr_t>(data.data());
    command.data_len = static_cast<std::uint32_t>(data.size());
    command.cdw10 = kCnsController;
    command.timeout_ms = kCommandTimeoutMs;
    return command;
}

// The field has a fixed width and no terminator, so it is copied by length.
std::string NvmeModelNumber(const NvmeIdentifyBlock& controller) {
    return std::string(ControllerText(controller, kNvmeModelOffset, kNvmeModelBytes));
}

std::string NvmeSerialNumber(const NvmeIdentifyBlock& controller) {
    return std::string(ControllerText(controller, kNvmeSerialOffset, kNvmeSerialBytes));
}

}  // namespace kelvoran::linux_layer
