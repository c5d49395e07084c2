// Each kind of drive identified through the layer, from the logic's own
// GetHardDiskInfo down to a machine whose disks are data.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "double/scripted_system.h"
#include "drives/identify.h"
#include "drives/operations.h"
#include "fake_kernel.h"
#include "host_system.h"
#include "records/disk/disk_record.h"
#include "windows/facts/drives.h"

namespace kelvoran::linux_layer {
namespace {

using testing::FakeDisk;
using testing::FakeKernel;
using testing::NamedDisk;
using testing::SerialPage;
using testing::StandardInquiry;

// Tells a field that was never written from one written as empty: a virtio disk with a serial ends
// with an empty model, while an unidentified disk keeps "-" in both.
constexpr char kUntouched[] = "-";

struct Texts {
    std::string model;
    std::string serial;
    bool operator==(const Texts&) const = default;
};

// Lets a failed comparison print both texts; the brackets make empty strings and stray blanks
// visible.
std::ostream& operator<<(std::ostream& out, const Texts& texts) {
    return out << "model [" << texts.model << "] serial [" << texts.serial << "]";
}

// What GetHardDiskInfo leaves in a record whose fields held "-".
Texts ReadDisk(DriveKernel& kernel, std::int32_t number) {
    HostSystem host(kernel);
    DiskRecord record{};
    record.driveNumber = number;
    std::memcpy(record.model, kUntouched, sizeof(kUntouched));
    std::memcpy(record.serial, kUntouched, sizeof(kUntouched));
    GetHardDiskInfo(windows_layer::WindowsFacts(host).self(), record);
    return {record.model, record.serial};
}

// Clearing identifyError is what makes the disk answer. The texts go in as given, blanks included,
// so removing them is left to the code under test.
FakeDisk AtaDisk(std::string name, const std::string& serial, const std::string& model) {
    FakeDisk disk = NamedDisk(std::move(name));
    disk.identifyError = 0;
    std::memcpy(disk.identify.data(), kelvoran::testing::IdentifyWith(serial, model).data(), disk.identify.size());
    return disk;
}

// identifyError keeps its default ERROR_IO_DEVICE, so pass-through is refused and INQUIRY has to
// supply the identity. Without a serial the page request is refused, which differs from a page
// holding an empty serial.
FakeDisk ScsiDisk(std::string name, std::optional<std::string> serial) {
    FakeDisk disk = NamedDisk(std::move(name));
    disk.standardInquiry = StandardInquiry("ACME", "RAID VOLUME 1");
    if (serial) {
        disk.serialPage = SerialPage(*serial);
    }
    return disk;
}

FakeDisk SysfsDisk(std::string name, std::map<std::string, std::string> attributes) {
    FakeDisk disk = NamedDisk(std::move(name));
    disk.attributes = std::move(attributes);
    return disk;
}

// The exchange count matters as much as the texts: it shows which steps were tried and where the
// search stopped.
struct KindCase {
    const char* name;
    FakeDisk disk;
    Texts texts;
    int exchanges;  // with the device, ioctls only
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class EachKind : public ::testing::TestWithParam<KindCase> {};

// One exchange per call: the version query and the identify command are
// both answered from the drive's one identification.
TEST_P(EachKind, IsIdentifiedFromOneExchange) {
    const KindCase& c = GetParam();
    // With a single disk in the machine, drive number 0 is the one described by the case.
    FakeKernel kernel({c.disk});
    EXPECT_EQ(ReadDisk(kernel, 0), c.texts);
    EXPECT_EQ(kernel.exchanges, c.exchanges);
    EXPECT_EQ(kernel.stillOpen(), 0u);
}

// Uses the ATA builder because the fake holds NVMe identity in ATA layout as well; the flag
// decides which command the disk accepts.
FakeDisk NvmeDisk() {
    FakeDisk disk = AtaDisk("nvme0n1", "KVNVME0003", "QEMU NVMe Ctrl");
    disk.nvme = true;
    return disk;
}

// Pass-through and standard INQUIRY both fail, which makes two exchanges: the serial page is not
// requested after that.
FakeDisk ScsiRefusingInquiry() {
    FakeDisk disk = NamedDisk("sdc");
    return disk;
}

// INQUIRY would answer here, yet one exchange is expected. Lack of rights ends the identification,
// whereas ERROR_IO_DEVICE leads on to INQUIRY.
FakeDisk AtaWithoutRights() {
    FakeDisk disk = ScsiDisk("sdd", "SC0001");
    disk.identifyError = ERROR_ACCESS_DENIED;
    return disk;
}

// The serial page is available, but a standard answer reporting no device must stop the
// identification at two exchanges.
FakeDisk NoDeviceAtUnit() {
    FakeDisk disk = ScsiDisk("sde", "SC0001");
    (*disk.standardInquiry)[0] = 0x7F;  // qualifier 3, type 0x1F: no device here
    return disk;
}

// For sd disks the counts add up as pass-through, standard INQUIRY, serial page: 1, 2 or 3. Disks
// read from sysfs need none. Blanks are dropped before the serial is measured: "ABCDEFGHIJ
// KLMNOPQRST" has 21 characters but fits as 20, while 21 letters give an empty serial and keep the
// model. An MMC serial loses its "0x" and is put in capitals, with its leading zero kept.
INSTANTIATE_TEST_SUITE_P(
    Drives, EachKind,
    ::testing::Values(
        // A SATA disk also answers INQUIRY (vendor "ATA"); pass-through comes
        // first and keeps its ATA texts.
        KindCase{"sata_keeps_its_ata_texts",
                 [] {
                     FakeDisk disk = AtaDisk("sda", " KV SATA 01", "Kelvoran SATA Disk");
                     // Had INQUIRY been used, the model would begin with "ATA" and end at 16
                     // product characters, so the expected texts tell the two sources apart.
                     disk.standardInquiry = StandardInquiry("ATA", "Kelvoran SATA Di");
                     return disk;
                 }(),
                 {"KelvoranSATADisk", "KVSATA01"},
                 1},
        KindCase{"nvme", NvmeDisk(), {"QEMUNVMeCtrl", "KVNVME0003"}, 1},
        KindCase{"scsi_vendor_product_and_serial_page", ScsiDisk("sdb", " SC 0001"), {"ACMERAIDVOLUME1", "SC0001"}, 3},
        KindCase{"scsi_without_serial_page", ScsiDisk("sdb", std::nullopt), {"ACMERAIDVOLUME1", ""}, 3},
        KindCase{"scsi_serial_of_twenty_characters",
                 ScsiDisk("sdb", "ABCDEFGHIJ KLMNOPQRST"),
                 {"ACMERAIDVOLUME1", "ABCDEFGHIJKLMNOPQRST"},
                 3},
        // The serial words hold 20 characters: a longer serial is absent,
        // never cut to another drive's.
        KindCase{
            "scsi_serial_too_long_for_its_words", ScsiDisk("sdb", "ABCDEFGHIJKLMNOPQRSTU"), {"ACMERAIDVOLUME1", ""}, 3},
        KindCase{"scsi_answering_neither", ScsiRefusingInquiry(), {kUntouched, kUntouched}, 2},
        KindCase{"scsi_no_device_at_the_unit", NoDeviceAtUnit(), {kUntouched, kUntouched}, 2},
        KindCase{"pass_through_refused_for_rights", AtaWithoutRights(), {kUntouched, kUntouched}, 1},
        // Only sd* disks are asked their SCSI identity.
        KindCase{"other_disk_refusing_pass_through", ScsiDisk("xvda", "SC0001"), {kUntouched, kUntouched}, 1},
        KindCase{"virtio_serial", SysfsDisk("vda", {{"serial", " KV VIRTIO 04\n"}}), {"", "KVVIRTIO04"}, 0},
        KindCase{"virtio_without_id", SysfsDisk("vdb", {{"serial", "\n"}}), {kUntouched, kUntouched}, 0},
        KindCase{"virtio_without_attribute", SysfsDisk("vdc", {}), {kUntouched, kUntouched}, 0},
        KindCase{"sd_card_cid",
                 SysfsDisk("mmcblk0", {{"device/name", "QEMU!\n"}, {"device/serial", "0xdeadbeef\n"}}),
                 {"QEMU!", "DEADBEEF"},
                 0},
        KindCase{"emmc_cid",
                 SysfsDisk("mmcblk1", {{"device/name", "8GTF4R\n"}, {"device/serial", "0x0a1b2c3d\n"}}),
                 {"8GTF4R", "0A1B2C3D"},
                 0},
        KindCase{"mmc_without_cid", SysfsDisk("mmcblk2", {}), {kUntouched, kUntouched}, 0}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(IdentifyDrive, SendsPacketIdentifyOnlyToAtaDrives) {
    FakeKernel kernel({AtaDisk("sda", "S", "M"), SysfsDisk("vda", {{"serial", "V\n"}}), NvmeDisk()});
    HostSystem host(kernel);
    for (const char* path : {"\\\\.\\PHYSICALDRIVE0", "\\\\.\\PHYSICALDRIVE1", "\\\\.\\PHYSICALDRIVE2"}) {
        const HANDLE drive = host.CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(drive, INVALID_HANDLE_VALUE) << path;
        SENDCMDINPARAMS command{};
        command.irDriveRegs.bCommandReg = windows_layer::kIdentifyPacketDevice;
        std::uint8_t answer[windows_layer::kIdentifyAnswerBytes];
        DWORD returned = 0;
        EXPECT_FALSE(host.DeviceIoControl(drive, SMART_RCV_DRIVE_DATA, &command, windows_layer::kSmartCommandBytes,
                                          answer, sizeof(answer), &returned, nullptr))
            << path;
        EXPECT_TRUE(host.CloseHandle(drive));
    }
    // nvme0n1, sda, vda in kernel order: only sda is sent the command.
    EXPECT_EQ(kernel.ataCommands, std::vector<std::uint8_t>{windows_layer::kIdentifyPacketDevice});
}

// The count lists the disks once and opens each once, identifying none.
TEST(CallDrives, ACountListsOnceAndOnlyOpens) {
    FakeKernel kernel({AtaDisk("sda", "S", "M"), ScsiDisk("sdb", "X"), SysfsDisk("vda", {{"serial", "V\n"}})});
    HostSystem host(kernel);
    EXPECT_EQ(GetHardDiskNum(windows_layer::WindowsFacts(host).self()), 3);
    EXPECT_EQ(kernel.listings, 1);
    EXPECT_EQ(kernel.opens, 3);
    EXPECT_EQ(kernel.exchanges, 0);
    EXPECT_EQ(kernel.attributeReads, 0);
    EXPECT_EQ(kernel.stillOpen(), 0u);
}

TEST(CallDrives, ClosesWhatTheCallLeftOpen) {
    FakeKernel kernel({AtaDisk("sda", "S", "M"), AtaDisk("sdb", "T", "N")});
    {
        // The inner scope ends the host while the kernel lives on, so the closes done by its
        // destructor can be observed.
        HostSystem host(kernel);
        for (const char* path : {"\\\\.\\PHYSICALDRIVE0", "\\\\.\\PHYSICALDRIVE1"}) {
            EXPECT_NE(host.CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
                      INVALID_HANDLE_VALUE);
        }
        EXPECT_EQ(kernel.stillOpen(), 2u);
    }
    EXPECT_EQ(kernel.stillOpen(), 0u);
    // Both descriptors were closed exactly once.
    EXPECT_EQ(kernel.strayCloses, 0);
}

// A handle is good only in the call that opened it, and only until closed.
TEST(CallDrives, RefusesStaleAndForeignHandles) {
    FakeKernel kernel({AtaDisk("sda", "S", "M")});
    CallDrives first(kernel);
    // Both objects share one kernel, which would accept the descriptor from either. The refusal
    // must come from each object's own record of what it opened.
    CallDrives second(kernel);
    const HANDLE drive = first.Open("\\\\.\\PHYSICALDRIVE0", OPEN_EXISTING);
    ASSERT_NE(drive, INVALID_HANDLE_VALUE);

    GETVERSIONINPARAMS version{};
    DWORD returned = 0;
    EXPECT_FALSE(second.IoControl(drive, SMART_GET_VERSION, nullptr, 0, &version, sizeof(version), &returned, nullptr));
    EXPECT_EQ(second.lastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(second.Close(drive));
    EXPECT_EQ(kernel.stillOpen(), 1u) << "another call's close must not reach the descriptor";

    // The refused close had no effect, so the handle still works for its owner.
    EXPECT_TRUE(first.IoControl(drive, SMART_GET_VERSION, nullptr, 0, &version, sizeof(version), &returned, nullptr));
    EXPECT_TRUE(first.Close(drive));
    // The second close is refused before it reaches the kernel, which is why strayCloses stays 0
    // at the end.
    EXPECT_FALSE(first.Close(drive));
    EXPECT_FALSE(first.IoControl(drive, SMART_GET_VERSION, nullptr, 0, &version, sizeof(version), &returned, nullptr));
    EXPECT_EQ(first.lastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(kernel.strayCloses, 0);
}

TEST(CallDrives, AnOpenThatFailsKeepsItsError) {
    FakeDisk locked = AtaDisk("sda", "S", "M");
    // Open errors are passed through unchanged: this disk is listed but locked, while drive 1
    // below does not exist and gives ERROR_FILE_NOT_FOUND.
    locked.openError = ERROR_ACCESS_DENIED;
    FakeKernel kernel({locked});
    CallDrives drives(kernel);
    EXPECT_EQ(drives.Open("\\\\.\\PHYSICALDRIVE0", OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(drives.lastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(drives.Open("\\\\.\\PHYSICALDRIVE1", OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(drives.lastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A failed open must leave nothing behind to be closed later.
    EXPECT_EQ(drives.heldCount(), 0u);
}

}  // namespace
}  // namespace kelvoran::linux_layer
