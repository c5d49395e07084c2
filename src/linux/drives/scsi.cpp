#include "drives/scsi.h"

#include <algorithm>
#include <cstring>

namespace kelvoran::linux_layer {

namespace {

constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kEnableVitalProductData = 0x01;
// The standard data's first 36 bytes hold vendor and product; asking for no
// more is what every initiator asks first, and some USB devices fail any
// other length.
constexpr std::uint8_t kStandardDataBytes = 36;

// Standard INQUIRY data.
constexpr std::size_t kVendorOffset = 8;
constexpr std::size_t kVendorBytes = 8;
constexpr std::size_t kProductOffset = 16;
constexpr std::size_t kProductBytes = 16;
// Peripheral qualifier 3: the unit cannot have a device.
constexpr std::uint8_t kQualifierMask = 0xE0;
constexpr std::uint8_t kNoDeviceQualifier = 0x60;

// VPD page header: page code at byte 1, page length at bytes 2-3.
constexpr std::size_t kPageHeaderBytes = 4;

}  // namespace

InquiryCdb InquiryCommand(std::optional<std::uint8_t> page) {
    InquiryCdb cdb{};
    cdb[0] = kInquiry;
    cdb[4] = kStandardDataBytes;  // allocation length
    if (page) {
        cdb[1] = kEnableVitalProductData;
        cdb[2] = *page;
        cdb[4] = static_cast<std::uint8_t>(std::tuple_size_v<InquiryData>);
    }
    return cdb;
}

sg_io_hdr_t InquiryRequest(InquiryCdb& cdb, InquiryData& data, SenseBuffer& sense) {
    // As many bytes as the command asks for.
    return ReadingRequest(cdb, std::span(data).first(cdb[4]), sense);
}

bool ScsiCommandSucceeded(const sg_io_hdr_t& request) {
    return request.status == kScsiStatusGood && TransportSucceeded(request);
}

std::size_t ReceivedBytes(const sg_io_hdr_t& request) {
    if (request.resid <= 0) {
        return request.dxfer_len;
    }
    return request.dxfer_len - std::min<unsigned>(request.dxfer_len, static_cast<unsigned>(request.resid));
}

std::optional<std::string> InquiryVendorProduct(std::span<const std::uint8_t> answer) {
    if (answer.size() < kProductOffset + kProductBytes || (answer[0] & kQualifierMask) == kNoDeviceQualifier) {
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(answer.data()) + kVendorOffset, kVendorBytes);
    text.append(reinterpret_cast<const char*>(answer.data()) + kProductOffset, kProductBytes);
    return text;
}

std::optional<std::string> UnitSerialNumber(std::span<const std::uint8_t> answer) {
    if (answer.size() < kPageHeaderBytes || answer[1] != kUnitSerialNumberPage) {
        return std::nullopt;
    }
    const std::size_t length = (static_cast<std::size_t>(answer[2]) << 8) | answer[3];
    if (length > answer.size() - kPageHeaderBytes) {
        return std::nullopt;  // the rest of the serial did not arrive, and a cut one is another drive's
    }
    return std::string(reinterpret_cast<const char*>(answer.data()) + kPageHeaderBytes, length);
}

}  // namespace kelvoran::linux_layer
