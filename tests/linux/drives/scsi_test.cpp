// The SCSI identity's commands and answers, as plain data.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "drives/scsi.h"
#include "fake_kernel.h"
#include "reading_request_checks.h"

namespace kelvoran::linux_layer {
namespace {

using testing::SerialPage;
using testing::StandardInquiry;

TEST(InquiryCommand, AsksForTheStandardDataOrOnePage) {
    // Byte 1 tells the two forms apart: 0 asks for the standard data, 1 for the page whose code is
    // in byte 2. Byte 4 is the most the device may return, 36 bytes for the standard data and 0xFF
    // for a page.
    EXPECT_EQ(InquiryCommand(std::nullopt), (InquiryCdb{0x12, 0x00, 0x00, 0x00, 36, 0x00}));
    EXPECT_EQ(InquiryCommand(0x80), (InquiryCdb{0x12, 0x01, 0x80, 0x00, 0xFF, 0x00}));
}

TEST(InquiryRequest, ReadsIntoTheCallersBuffers) {
    InquiryCdb cdb = InquiryCommand(0x80);
    InquiryData data{};
    SenseBuffer sense{};
    // The request holds pointers to the three buffers and copies none of them, so they must
    // outlive it. The 255 bytes checked below match the 0xFF in byte 4 of the command.
    const sg_io_hdr_t request = InquiryRequest(cdb, data, sense);
    EXPECT_EQ(request.cmd_len, 6);
    testing::ExpectReadingRequest(request, cdb, data.data(), 255u, sense);
}

TEST(ScsiCommandSucceeded, NeedsGoodStatusFromDeviceHostAndDriver) {
    sg_io_hdr_t request;
    // With every field zero, all three status fields report success, so each failure below comes
    // from a value set on purpose.
    std::memset(&request, 0, sizeof(request));
    EXPECT_TRUE(ScsiCommandSucceeded(request));
    request.driver_status = 0x08;  // sense present, no error of the driver
    EXPECT_TRUE(ScsiCommandSucceeded(request));
    // Each round sets all three fields, so nothing carries over. The first case fails by its
    // device status although its driver status is the accepted 0x08. The last puts that same 0x08
    // into the device status, where it does mean failure.
    for (const auto& [status, host, driver] :
         {std::tuple{0x02, 0, 0x08}, std::tuple{0x00, 0x01, 0}, std::tuple{0x00, 0, 0x06}, std::tuple{0x08, 0, 0}}) {
        request.status = static_cast<unsigned char>(status);
        request.host_status = static_cast<unsigned short>(host);
        request.driver_status = static_cast<unsigned short>(driver);
        EXPECT_FALSE(ScsiCommandSucceeded(request)) << status << " " << host << " " << driver;
    }
}

TEST(ReceivedBytes, IsTheTransferLessItsResidue) {
    sg_io_hdr_t request;
    std::memset(&request, 0, sizeof(request));
    request.dxfer_len = 255;
    EXPECT_EQ(ReceivedBytes(request), 255u);
    // 255 requested bytes less 219 that never arrived leave 36.
    request.resid = 219;
    EXPECT_EQ(ReceivedBytes(request), 36u);
    // Subtracted in 32-bit unsigned arithmetic, 255 - 1000 would come out as 4294966551, and a
    // reader would run far past the buffer.
    request.resid = 1000;  // a driver's nonsense gives nothing, not a wrap
    EXPECT_EQ(ReceivedBytes(request), 0u);
}

// The span only points into the vector. Around a temporary, as in most calls below, it is valid
// until the end of that full expression and must not be kept in a variable.
std::span<const std::uint8_t> Span(const std::vector<std::uint8_t>& bytes) { return bytes; }

TEST(InquiryVendorProduct, IsTheTwoFieldsAsWritten) {
    // The vendor takes 8 characters and the product 16, so the result is 24 long with its padding
    // kept. Compacting is a separate, later step.
    EXPECT_EQ(InquiryVendorProduct(Span(StandardInquiry("ACME", "RAID VOLUME 1"))),
              std::string("ACME    RAID VOLUME 1   "));
    // QEMU's scsi-hd, as it pads both fields.
    EXPECT_EQ(InquiryVendorProduct(Span(StandardInquiry("QEMU", "QEMU HARDDISK"))),
              std::string("QEMU    QEMU HARDDISK   "));
    std::vector<std::uint8_t> cut = StandardInquiry("ACME", "RAID VOLUME 1");
    // The product field covers bytes 16 to 31, so 32 bytes are needed and 31 are one too few.
    cut.resize(31);
    EXPECT_EQ(InquiryVendorProduct(Span(cut)), std::nullopt) << "the product's last byte is missing";
    std::vector<std::uint8_t> none = StandardInquiry("ACME", "RAID VOLUME 1");
    // Both text fields are still complete here; byte 0 alone makes the answer count as none.
    none[0] = 0x7F;
    EXPECT_EQ(InquiryVendorProduct(Span(none)), std::nullopt);
}

TEST(IsConnectedUnit, TakesOnlyQualifierZero) {
    std::vector<std::uint8_t> data = StandardInquiry("ACME", "DISK");
    EXPECT_TRUE(IsConnectedUnit(Span(data)));
    for (const std::uint8_t peripheral : {0x20, 0x60, 0x7F, 0x40}) {  // not connected, none possible
        data[0] = peripheral;
        EXPECT_FALSE(IsConnectedUnit(Span(data))) << int{peripheral};
        EXPECT_EQ(InquiryVendorProduct(Span(data)), std::nullopt) << int{peripheral};
    }
    EXPECT_FALSE(IsConnectedUnit({}));
}

const std::vector<std::uint8_t> kStandard = StandardInquiry("ACME", "RAID VOLUME 1");

struct PageCase {
    const char* name;
    std::vector<std::uint8_t> answer;
    std::optional<std::string> serial;
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::uint8_t> Resized(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// A removable device's standard data: its byte 1 (RMB) reads as page 0x80.
std::vector<std::uint8_t> RemovableStandard(std::uint8_t version, std::uint8_t format) {
    std::vector<std::uint8_t> data = StandardInquiry("USB", "FLASH DISK");
    data[1] = 0x80;
    data[2] = version;
    data[3] = format;
    return data;
}

class UnitSerialNumberTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(UnitSerialNumberTest, TakesOnlyAWholePage) {
    const PageCase& c = GetParam();
    // The standard data the device gave before, which an answer that
    // ignores the VPD bit repeats.
    const std::vector<std::uint8_t> standard = std::string_view(c.name).starts_with("echo") ? c.answer : kStandard;
    EXPECT_EQ(UnitSerialNumber(Span(c.answer), Span(standard)), c.serial);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, UnitSerialNumberTest,
    ::testing::Values(PageCase{"blanks_kept", SerialPage(" SC 0001"), " SC 0001"},
                      PageCase{"empty", SerialPage(""), ""},
                      PageCase{"thirty_one", SerialPage(std::string(31, 'S')), std::string(31, 'S')},
                      PageCase{"cut_short", Resized(SerialPage("SC0001"), 7), std::nullopt},
                      PageCase{"other_page", WithByte(SerialPage("SC0001"), 1, 0x83), std::nullopt},
                      PageCase{"header_only_part", {0x00, 0x80, 0x00}, std::nullopt},
                      // A length above what one INQUIRY(6) can return, with the bytes there.
                      PageCase{"length_above_255",
                               WithByte(Resized(WithByte(SerialPage("S"), 2, 0x01), 4 + 256), 3, 0x00), std::nullopt},
                      PageCase{"echo_standard_data", RemovableStandard(0x00, 0x02), std::nullopt},
                      PageCase{"echo_standard_data_spc4", RemovableStandard(0x06, 0x02), std::nullopt}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(ListsPage, ReadsTheSupportedPagesList) {
    const std::vector<std::uint8_t> pages = {0x00, 0x00, 0x00, 0x03, 0x00, 0x80, 0x83};
    EXPECT_TRUE(ListsPage(Span(pages), 0x80, Span(kStandard)));
    EXPECT_FALSE(ListsPage(Span(pages), 0xB0, Span(kStandard)));
    EXPECT_FALSE(ListsPage(Span(Resized(pages, 5)), 0x80, Span(kStandard))) << "the list was cut before 0x80";
    const std::vector<std::uint8_t> withoutSerial = {0x00, 0x00, 0x00, 0x02, 0x00, 0x83};
    EXPECT_FALSE(ListsPage(Span(withoutSerial), 0x80, Span(kStandard)));
}

}  // namespace
}  // namespace kelvoran::linux_layer
