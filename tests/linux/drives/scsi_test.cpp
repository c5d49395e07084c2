// The SCSI identity's commands and answers, and the texts of drives without
// ATA identify data written into identify data, as plain data.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "drives/identity.h"
#include "drives/scsi.h"
#include "fake_kernel.h"
#include "reading_request_checks.h"
#include "records/disk/identify_text.h"

namespace kelvoran::linux_layer {
namespace {

using testing::SerialPage;
using testing::StandardInquiry;

TEST(InquiryCommand, AsksForTheStandardDataOrOnePage) {
    EXPECT_EQ(InquiryCommand(std::nullopt), (InquiryCdb{0x12, 0x00, 0x00, 0x00, 36, 0x00}));
    EXPECT_EQ(InquiryCommand(0x80), (InquiryCdb{0x12, 0x01, 0x80, 0x00, 0xFF, 0x00}));
}

TEST(InquiryRequest, ReadsIntoTheCallersBuffers) {
    InquiryCdb cdb = InquiryCommand(0x80);
    InquiryData data{};
    SenseBuffer sense{};
    const sg_io_hdr_t request = InquiryRequest(cdb, data, sense);
    EXPECT_EQ(request.cmd_len, 6);
    testing::ExpectReadingRequest(request, cdb, data.data(), 255u, sense);
}

TEST(ScsiCommandSucceeded, NeedsGoodStatusFromDeviceHostAndDriver) {
    sg_io_hdr_t request;
    std::memset(&request, 0, sizeof(request));
    EXPECT_TRUE(ScsiCommandSucceeded(request));
    request.driver_status = 0x08;  // sense present, no error of the driver
    EXPECT_TRUE(ScsiCommandSucceeded(request));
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
    request.resid = 219;
    EXPECT_EQ(ReceivedBytes(request), 36u);
    request.resid = 1000;  // a driver's nonsense gives nothing, not a wrap
    EXPECT_EQ(ReceivedBytes(request), 0u);
}

std::span<const std::uint8_t> Span(const std::vector<std::uint8_t>& bytes) { return bytes; }

TEST(InquiryVendorProduct, IsTheTwoFieldsAsWritten) {
    EXPECT_EQ(InquiryVendorProduct(Span(StandardInquiry("ACME", "RAID VOLUME 1"))),
              std::string("ACME    RAID VOLUME 1   "));
    // QEMU's scsi-hd, as it pads both fields.
    EXPECT_EQ(InquiryVendorProduct(Span(StandardInquiry("QEMU", "QEMU HARDDISK"))),
              std::string("QEMU    QEMU HARDDISK   "));
    std::vector<std::uint8_t> cut = StandardInquiry("ACME", "RAID VOLUME 1");
    cut.resize(31);
    EXPECT_EQ(InquiryVendorProduct(Span(cut)), std::nullopt) << "the product's last byte is missing";
    std::vector<std::uint8_t> none = StandardInquiry("ACME", "RAID VOLUME 1");
    none[0] = 0x7F;
    EXPECT_EQ(InquiryVendorProduct(Span(none)), std::nullopt);
}

TEST(UnitSerialNumber, IsThePageTextWhenAllOfItArrived) {
    EXPECT_EQ(UnitSerialNumber(Span(SerialPage(" SC 0001"))), std::string(" SC 0001"));
    EXPECT_EQ(UnitSerialNumber(Span(SerialPage(""))), std::string());
    std::vector<std::uint8_t> cut = SerialPage("SC0001");
    cut.resize(7);
    EXPECT_EQ(UnitSerialNumber(Span(cut)), std::nullopt) << "a serial cut short";
    std::vector<std::uint8_t> otherPage = SerialPage("SC0001");
    otherPage[1] = 0x83;
    EXPECT_EQ(UnitSerialNumber(Span(otherPage)), std::nullopt);
    EXPECT_EQ(UnitSerialNumber(Span(std::vector<std::uint8_t>{0x00, 0x80, 0x00})), std::nullopt);
}

TEST(DriveTexts, FollowTheIdentifyWordsRule) {
    EXPECT_EQ(CompactText(std::string(" A B\0C ", 7)), "ABC");
    EXPECT_EQ(AttributeValue("KV01\n"), "KV01");
    EXPECT_EQ(AttributeValue("KV01"), "KV01");
    EXPECT_EQ(MmcSerialText("0xdeadbeef\n"), "DEADBEEF");
    EXPECT_EQ(MmcSerialText("0X00c0ffee\n"), "00C0FFEE");
    EXPECT_EQ(MmcSerialText(""), "");
}

struct BlockCase {
    const char* name;
    std::string serial;
    std::string model;
    std::string serialText;
    std::string modelText;
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }

class IdentifyBlockWithTextsTest : public ::testing::TestWithParam<BlockCase> {};

// What the logic extracts from the block is the texts' compacted form, or
// nothing when that does not fit the run.
TEST_P(IdentifyBlockWithTextsTest, GivesTheLogicTheCompactedTexts) {
    const BlockCase& c = GetParam();
    const AtaIdentifyBlock block = IdentifyBlockWithTexts(c.serial, c.model);
    std::uint8_t raw[kIdentifyDataBytes];
    std::memcpy(raw, block.data(), sizeof(raw));
    const IdentifyWords words = WidenIdentifyData(raw);
    ExtractBuffer buffer;
    EXPECT_EQ(ExtractIdentifyText(words, kSerialFirstWord, kSerialLastWord, buffer), c.serialText);
    EXPECT_EQ(ExtractIdentifyText(words, kModelFirstWord, kModelLastWord, buffer), c.modelText);
    for (std::size_t word = 0; word < kIdentifyWordCount; ++word) {
        if ((word < 10 || word > 19) && (word < 27 || word > 46)) {
            EXPECT_EQ(words[word], 0u) << "word " << word;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IdentifyBlockWithTextsTest,
    ::testing::Values(BlockCase{"scsi", " SC 0001", "ACME    RAID VOLUME 1   ", "SC0001", "ACMERAIDVOLUME1"},
                      BlockCase{"odd_lengths", "ABC", "QEMU!", "ABC", "QEMU!"},
                      BlockCase{"serial_of_twenty", "ABCDEFGHIJKLMNOPQRST", "M", "ABCDEFGHIJKLMNOPQRST", "M"},
                      BlockCase{"serial_of_twenty_one", "ABCDEFGHIJKLMNOPQRSTU", "M", "", "M"},
                      // QEMU cuts a page 0x80 serial at 36 characters.
                      BlockCase{"serial_of_thirty_six", std::string(36, 'S'), "M", "", "M"},
                      BlockCase{"model_of_forty", "S", std::string(40, 'M'), "S", std::string(40, 'M')},
                      BlockCase{"model_of_forty_one", "S", std::string(41, 'M'), "S", ""},
                      BlockCase{"blank", "    ", "", "", ""}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvoran::linux_layer
