#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "drives/commands.h"
#include "reading_request_checks.h"

namespace kelvoran::linux_layer {
namespace {

TEST(AtaIdentifyCdb, IsAPioDataInPassThroughOfOneBlock) {
    for (const std::uint8_t command : {std::uint8_t{0xEC}, std::uint8_t{0xA1}}) {
        // Operation code, protocol 4 (PIO data-in), then T_DIR | BYT_BLOK |
        // T_LENGTH=2, a sector count of 1, the device register and the
        // command, as the SCSI/ATA translation lays out the 16-byte form.
        const PassThroughCdb expected = {0x85, 0x08, 0x0E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xA0, command, 0};
        EXPECT_EQ(AtaIdentifyCdb(command), expected) << int{command};
    }
}

TEST(PassThroughRequest, ReadsOneBlockIntoTheCallersBuffers) {
    PassThroughCdb cdb = AtaIdentifyCdb(0xEC);
    AtaIdentifyBlock data{};
    SenseBuffer sense{};
    // The request refers to these three buffers instead of holding copies, so they have to stay
    // alive as long as the request is in use.
    const sg_io_hdr_t request = PassThroughRequest(cdb, data, sense);
    EXPECT_EQ(request.cmd_len, 16);
    testing::ExpectReadingRequest(request, cdb, data.data(), 512u, sense);
}

// One finished request as the kernel would hand it back: three separate status fields, the sense
// bytes, and whether the ATA command counts as successful.
struct OutcomeCase {
    const char* name;
    std::uint8_t status;
    std::uint16_t hostStatus;
    std::uint16_t driverStatus;
    std::vector<std::uint8_t> sense;
    bool succeeded;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

// Descriptor-format sense with one ATA status return descriptor.
std::vector<std::uint8_t> DescriptorSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq,
                                          std::uint8_t ataStatus) {
    // The eighth byte is the length of what follows the 8-byte header: 14, the whole descriptor,
    // for 22 bytes in total.
    std::vector<std::uint8_t> sense = {0x72, key, asc, ascq, 0, 0, 0, 14};
    // Type 0x09 followed by 0x0C, the 12 bytes still to come. The error register at index 3 stays
    // 0 and the ATA status is the last byte, index 13.
    const std::vector<std::uint8_t> descriptor = {0x09, 0x0C, 0, 0x00, 0, 1, 0, 0, 0, 0, 0, 0, 0xA0, ataStatus};
    sense.insert(sense.end(), descriptor.begin(), descriptor.end());
    return sense;
}

// Fixed-format sense, the ATA status in the information field.
std::vector<std::uint8_t> FixedSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq, std::uint8_t ataStatus) {
    // 18 bytes are the 8 up to and including the length byte, plus the 10 that byte 7 announces.
    std::vector<std::uint8_t> sense(18, 0);
    sense[0] = 0x70;
    sense[2] = key;
    // The information field starts at byte 3 with the ATA error, left 0 here; the status comes
    // second.
    sense[4] = ataStatus;
    sense[7] = 10;
    sense[12] = asc;
    sense[13] = ascq;
    return sense;
}

class PassThroughOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(PassThroughOutcome, JudgesTheAtaResult) {
    const OutcomeCase& c = GetParam();
    sg_io_hdr_t request;
    // Fields the case does not set must be zero, or the verdict could depend on stack contents.
    std::memset(&request, 0, sizeof(request));
    request.status = c.status;
    request.host_status = c.hostStatus;
    request.driver_status = c.driverStatus;
    // The kernel reports the sense length in a single byte; the longest sense in the table has 22.
    request.sb_len_wr = static_cast<unsigned char>(c.sense.size());
    EXPECT_EQ(PassThroughSucceeded(request, c.sense), c.succeeded);
}

// SCSI status saying that sense data explains the outcome. It does not by itself mean the ATA
// command failed.
constexpr std::uint8_t kCheckCondition = 0x02;
// Driver status bit that accompanies valid sense data, so it must not be taken for a driver
// failure.
constexpr std::uint16_t kDriverSense = 0x08;

// A check condition succeeds only when the sense carries a clean ATA status. 0x50 is clean; 0x51
// adds the error bit 0x01 and 0x70 adds the device fault bit 0x20, so both fail although the sense
// key 0x01 is the same. Sense with no ATA status, or too short to hold one, also fails. In the
// last three cases there is no sense, and a nonzero host, driver or SCSI status is enough to fail.
INSTANTIATE_TEST_SUITE_P(
    Answers, PassThroughOutcome,
    ::testing::Values(OutcomeCase{"good", 0, 0, 0, {}, true},
                      OutcomeCase{"bridge_reports_clean_ata_status", kCheckCondition, 0, kDriverSense,
                                  DescriptorSense(0x01, 0x00, 0x1D, 0x50), true},
                      OutcomeCase{"fixed_sense_clean_ata_status", kCheckCondition, 0, kDriverSense,
                                  FixedSense(0x01, 0x00, 0x1D, 0x50), true},
                      OutcomeCase{"device_aborted_command", kCheckCondition, 0, kDriverSense,
                                  DescriptorSense(0x0B, 0x00, 0x00, 0x51), false},
                      // What libata answered in the test guest when a disk refused 0xA1.
                      OutcomeCase{"libata_aborted_fixed_sense", kCheckCondition, 0, kDriverSense,
                                  FixedSense(0x0B, 0x00, 0x00, 0x51), false},
                      OutcomeCase{"info_sense_with_error_bit", kCheckCondition, 0, kDriverSense,
                                  DescriptorSense(0x01, 0x00, 0x1D, 0x51), false},
                      OutcomeCase{"info_sense_with_device_fault", kCheckCondition, 0, kDriverSense,
                                  FixedSense(0x01, 0x00, 0x1D, 0x70), false},
                      OutcomeCase{"info_sense_without_ata_status", kCheckCondition, 0, kDriverSense,
                                  std::vector<std::uint8_t>{0x72, 0x01, 0x00, 0x1D, 0, 0, 0, 0}, false},
                      OutcomeCase{"scsi_disk_rejects_opcode", kCheckCondition, 0, kDriverSense,
                                  FixedSense(0x05, 0x20, 0x00, 0x00), false},
                      OutcomeCase{"sense_cut_short", kCheckCondition, 0, kDriverSense,
                                  std::vector<std::uint8_t>{0x72, 0x01}, false},
                      OutcomeCase{"host_lost_the_device", 0, 0x01, 0, {}, false},
                      OutcomeCase{"driver_timed_out", 0, 0, 0x06, {}, false},
                      OutcomeCase{"busy", 0x08, 0, 0, {}, false}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST(IdentifyControllerCommand, AsksForTheControllerIntoTheBlock) {
    NvmeIdentifyBlock data{};
    const nvme_admin_cmd command = IdentifyControllerCommand(data);
    EXPECT_EQ(command.opcode, 0x06);
    EXPECT_EQ(command.nsid, 0u);
    EXPECT_EQ(command.cdw10, 1u);  // CNS 1: the controller data structure
    // The NVMe ioctl takes the buffer address as an integer, so the block must outlive the
    // command.
    EXPECT_EQ(command.addr, reinterpret_cast<std::uintptr_t>(data.data()));
    EXPECT_EQ(command.data_len, 4096u);
    EXPECT_EQ(command.metadata_len, 0u);
}

// Identify Controller data with every byte the strings do not own set, so a
// copy that strays shows up.
NvmeIdentifyBlock ControllerData(const std::string& serial, const std::string& model) {
    // Serial is bytes 4 to 23 and model bytes 24 to 63, both padded with blanks. Callers must keep
    // to 20 and 40 characters, since the copies are not bounded here.
    NvmeIdentifyBlock data;
    data.fill(0x5A);
    std::memset(data.data() + 4, ' ', 20);
    std::memcpy(data.data() + 4, serial.data(), serial.size());
    std::memset(data.data() + 24, ' ', 40);
    std::memcpy(data.data() + 24, model.data(), model.size());
    return data;
}

// The controller's texts as it wrote them, blanks and all, at full width.
TEST(NvmeControllerTexts, AreTheFieldsAsWritten) {
    const NvmeIdentifyBlock data = ControllerData("S4EWNX0R123456K", "Samsung SSD 980 PRO 1TB");
    EXPECT_EQ(NvmeSerialNumber(data), "S4EWNX0R123456K     ");
    EXPECT_EQ(NvmeModelNumber(data), "Samsung SSD 980 PRO 1TB" + std::string(17, ' '));
    const std::string serial = "ABCDEFGHIJKLMNOPQRST";                     // 20 characters
    const std::string model = "M123456789012345678901234567890123456789";  // 40 characters
    EXPECT_EQ(NvmeSerialNumber(ControllerData(serial, model)), serial);
    EXPECT_EQ(NvmeModelNumber(ControllerData(serial, model)), model);
}

}  // namespace
}  // namespace kelvoran::linux_layer
