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
// The peripheral qualifier: bits 7-5 of byte 0.
constexpr std::uint8_t kQualifierMask = 0xE0;

// VPD page header: page code at byte 1, page length at bytes 2-3.
constexpr std::size_t kPageHeaderBytes = 4;
constexpr std::size_t kMaxPageLength = 255;
// Peripheral byte, page code, page length and four bytes more: a page that
// starts as the standard data does is the standard data.
constexpr std::size_t kEchoCheckBytes = 8;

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

bool IsConnectedUnit(std::span<const std::uint8_t> standard) {
    return !standard.empty() && (standard[0] & kQualifierMask) == 0;
}

std::optional<std::string> InquiryVendorProduct(std::span<const std::uint8_t> standard) {
    if (standard.size() < kProductOffset + kProductBytes || !IsConnectedUnit(standard)) {
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(standard.data()) + kVendorOffset, kVendorBytes);
    text.append(reinterpret_cast<const char*>(standard.data()) + kProductOffset, kProductBytes);
    return text;
}

std::optional<std::span<const std::uint8_t>> VpdPageBody(std::span<const std::uint8_t> answer, std::uint8_t page,
                                                         std::span<const std::uint8_t> standard) {
    if (answer.size() < kPageHeaderBytes || answer[1] != page) {
        return std::nullopt;
    }
    const std::size_t length = (static_cast<std::size_t>(answer[2]) << 8) | answer[3];
    // A cut page would give a cut serial, which names another drive.
    if (length > answer.size() - kPageHeaderBytes || length > kMaxPageLength) {
        return std::nullopt;
    }
    const std::size_t compared = std::min({answer.size(), standard.size(), kEchoCheckBytes});
    if (compared == kEchoCheckBytes && std::equal(answer.begin(), answer.begin() + compared, standard.begin())) {
        return std::nullopt;
    }
    return answer.subspan(kPageHeaderBytes, length);
}

bool ListsPage(std::span<const std::uint8_t> supportedPages, std::uint8_t page,
               std::span<const std::uint8_t> standard) {
    const auto body = VpdPageBody(supportedPages, kSupportedPagesPage, standard);
    return body && std::find(body->begin(), body->end(), page) != body->end();
}

std::optional<std::string> UnitSerialNumber(std::span<const std::uint8_t> answer,
                                            std::span<const std::uint8_t> standard) {
    const auto body = VpdPageBody(answer, kUnitSerialNumberPage, standard);
    if (!body) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(body->data()), body->size());
}

}  // namespace kelvoran::linux_layer
