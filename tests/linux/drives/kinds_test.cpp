// Each kind of drive identified through LinuxFacts, from the records' own
// GetHardDiskInfo down to a machine whose disks are data.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "double/scripted_system.h"
#include "drives/kinds/kind.h"
#include "fake_kernel.h"
#include "linux_facts.h"
#include "records/disk/disk_record.h"

namespace kelvoran::linux_layer {
namespace {

using testing::AsText;
using testing::FakeDisk;
using testing::FakeKernel;
using testing::NamedDisk;
using testing::SerialPage;
using testing::StandardInquiry;
using testing::SupportedPages;

constexpr char kUntouched[] = "-";
constexpr std::uint8_t kSerialPage = 0x80;

struct Texts {
    std::string model;
    std::string serial;
    bool operator==(const Texts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Texts& texts) {
    return out << "model [" << texts.model << "] serial [" << texts.serial << "]";
}

// What GetHardDiskInfo leaves in a record whose fields held "-".
Texts ReadDisk(DriveKernel& kernel, std::int32_t number) {
    LinuxFacts facts(kernel);
    DiskRecord record{};
    record.driveNumber = number;
    std::memcpy(record.model, kUntouched, sizeof(kUntouched));
    std::memcpy(record.serial, kUntouched, sizeof(kUntouched));
    GetHardDiskInfo(facts, record);
    return {record.model, record.serial};
}

FakeDisk AtaDisk(std::string name, const std::string& serial, const std::string& model) {
    FakeDisk disk = NamedDisk(std::move(name));
    disk.identify = Exchange::kAnswered;
    std::memcpy(disk.ataData.data(), kelvoran::testing::IdentifyWith(serial, model).data(), disk.ataData.size());
    return disk;
}

// A SCSI disk the device is asked about itself: no attributes from the
// kernel's probe.
FakeDisk AskedScsiDisk(std::string name, std::optional<std::string> serial) {
    FakeDisk disk = NamedDisk(std::move(name));
    disk.inquiry[std::nullopt] = StandardInquiry("ACME", "RAID VOLUME 1");
    if (serial) {
        disk.inquiry[0x00] = SupportedPages({0x00, kSerialPage, 0x83});
        disk.inquiry[kSerialPage] = SerialPage(*serial);
    } else {
        disk.inquiry[0x00] = SupportedPages({0x00, 0x83});
    }
    return disk;
}

// A SCSI disk as the kernel probed it: its INQUIRY data and serial page in
// sysfs.
FakeDisk ProbedScsiDisk(std::string name, std::optional<std::vector<std::uint8_t>> serialPage) {
    FakeDisk disk = NamedDisk(std::move(name));
    disk.attributes["device/inquiry"] = AsText(StandardInquiry("KVRAID", "LOGICAL VOLUME 0"));
    if (serialPage) {
        disk.attributes["device/vpd_pg80"] = AsText(*serialPage);
    }
    return disk;
}

FakeDisk SysfsDisk(std::string name, std::map<std::string, std::string> attributes) {
    FakeDisk disk = NamedDisk(std::move(name));
    disk.attributes = std::move(attributes);
    return disk;
}

FakeDisk NvmeDisk() {
    FakeDisk disk = NamedDisk("nvme0n1");
    disk.identify = Exchange::kAnswered;
    disk.nvmeData.fill(' ');
    std::memcpy(disk.nvmeData.data() + 4, "KVNVME0003", 10);
    std::memcpy(disk.nvmeData.data() + 24, "QEMU NVMe Ctrl", 14);
    return disk;
}

FakeDisk WithPeripheral(FakeDisk disk, std::uint8_t peripheral) {
    disk.inquiry[std::nullopt][0] = peripheral;
    return disk;
}

FakeDisk WithAta(FakeDisk disk, Exchange answer, std::size_t received) {
    disk.identify = answer;
    disk.ataReceived = received;
    return disk;
}

// A USB stick behind usb-storage: the kernel asks it no VPD page, and the
// USB device four levels above the unit carries the serial.
FakeDisk UsbDisk() {
    FakeDisk disk = NamedDisk("sdb");
    disk.devicePath = "../devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1.4/2-1.4:1.0/host6/target6:0:0/6:0:0:0/block/sdb";
    disk.attributes["device/inquiry"] = AsText(StandardInquiry("QEMU", "QEMU HARDDISK"));
    disk.attributes["device/../../../../serial"] = "KVUSB0009\n";
    return disk;
}

// A removable device that ignores the VPD bit: every page it is asked
// for comes back as its standard data, whose byte 1 (RMB) reads as 0x80.
FakeDisk EchoingDisk() {
    FakeDisk disk = NamedDisk("sdc");
    std::vector<std::uint8_t> standard = StandardInquiry("USB", "FLASH DISK");
    standard[1] = 0x80;
    standard[2] = 0x00;
    standard[3] = 0x02;
    disk.inquiry[std::nullopt] = standard;
    disk.inquiry[0x00] = SupportedPages({0x00, kSerialPage});
    disk.inquiry[kSerialPage] = standard;
    return disk;
}

// The same, asked page 0x00: a fixed disk's standard data, whose version
// bytes read as a page length longer than what arrived.
FakeDisk EchoingSupportedPages() {
    FakeDisk disk = AskedScsiDisk("sdd", "SC0001");
    disk.inquiry[0x00] = disk.inquiry[std::nullopt];
    return disk;
}

std::vector<std::uint8_t> PageOfLength(std::size_t length) {
    std::vector<std::uint8_t> page(4 + length, 'S');
    page[0] = 0x00;
    page[1] = kSerialPage;
    page[2] = static_cast<std::uint8_t>(length >> 8);
    page[3] = static_cast<std::uint8_t>(length & 0xFF);
    return page;
}

const std::string k31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
const std::string k32 = k31 + "5";

struct KindCase {
    const char* name;
    FakeDisk disk;
    Texts texts;
    std::vector<int> inquiredPages;  // -1 for the standard data
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class EachKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(EachKind, IsIdentifiedByTheCommandsOfItsKind) {
    const KindCase& c = GetParam();
    FakeKernel kernel({c.disk});
    EXPECT_EQ(ReadDisk(kernel, 0), c.texts);
    EXPECT_EQ(kernel.inquiredPages, c.inquiredPages);
    EXPECT_EQ(kernel.stillOpen(), 0u);
    EXPECT_EQ(kernel.strayCloses, 0);
}

const std::vector<int> kNone;
const std::vector<int> kAskedAll = {-1, 0x00, kSerialPage};
const std::vector<int> kAskedList = {-1, 0x00};

INSTANTIATE_TEST_SUITE_P(
    Drives, EachKind,
    ::testing::Values(
        // A SATA disk also answers INQUIRY (vendor "ATA"); pass-through comes
        // first and keeps its ATA texts.
        KindCase{"sata_keeps_its_ata_texts",
                 [] {
                     FakeDisk disk = AtaDisk("sda", " KV SATA 01", "Kelvoran SATA Disk");
                     disk.inquiry[std::nullopt] = StandardInquiry("ATA", "Kelvoran SATA Di");
                     return disk;
                 }(),
                 {"KelvoranSATADisk", "KVSATA01"},
                 kNone},
        KindCase{"nvme", NvmeDisk(), {"QEMUNVMeCtrl", "KVNVME0003"}, kNone},
        KindCase{"nvme_refused", NamedDisk("nvme1n1"), {kUntouched, kUntouched}, kNone},
        KindCase{"scsi_asked", AskedScsiDisk("sdb", " SC 0001"), {"ACMERAIDVOLUME1", "SC0001"}, kAskedAll},
        KindCase{
            "scsi_listing_no_serial_page", AskedScsiDisk("sdb", std::nullopt), {"ACMERAIDVOLUME1", ""}, kAskedList},
        KindCase{"scsi_serial_of_31_kept", AskedScsiDisk("sdb", k31), {"ACMERAIDVOLUME1", k31}, kAskedAll},
        KindCase{"scsi_serial_of_32_left_out", AskedScsiDisk("sdb", k32), {"ACMERAIDVOLUME1", ""}, kAskedAll},
        KindCase{"scsi_probed_by_the_kernel",
                 ProbedScsiDisk("sdb", SerialPage("KVMEGA0007")),
                 {"KVRAIDLOGICALVOLUME0", "KVMEGA0007"},
                 kNone},
        KindCase{
            "scsi_probed_31_kept", ProbedScsiDisk("sdb", SerialPage(" " + k31)), {"KVRAIDLOGICALVOLUME0", k31}, kNone},
        // The kernel did not read page 0x80 (it is not listed, or the kernel
        // keeps VPD from this device): the device is not asked either.
        KindCase{"scsi_probed_without_serial_page",
                 ProbedScsiDisk("sdb", std::nullopt),
                 {"KVRAIDLOGICALVOLUME0", ""},
                 kNone},
        KindCase{"serial_page_length_above_255",
                 ProbedScsiDisk("sdb", PageOfLength(256)),
                 {"KVRAIDLOGICALVOLUME0", ""},
                 kNone},
        KindCase{"serial_page_length_above_what_came",
                 ProbedScsiDisk("sdb",
                                [] {
                                    std::vector<std::uint8_t> page = PageOfLength(20);
                                    page.resize(14);
                                    return page;
                                }()),
                 {"KVRAIDLOGICALVOLUME0", ""},
                 kNone},
        KindCase{"standard_data_as_serial_page", EchoingDisk(), {"USBFLASHDISK", ""}, kAskedAll},
        KindCase{"standard_data_as_supported_pages", EchoingSupportedPages(), {"ACMERAIDVOLUME1", ""}, kAskedList},
        KindCase{"usb_serial_of_the_usb_device", UsbDisk(), {"QEMUQEMUHARDDISK", "KVUSB0009"}, kNone},
        KindCase{"usb_bridge_pass_through_without_data",
                 WithAta(AskedScsiDisk("sde", "SC0001"), Exchange::kAnswered, 0),
                 {"ACMERAIDVOLUME1", "SC0001"},
                 kAskedAll},
        KindCase{"usb_bridge_pass_through_of_zeros",
                 WithAta(AskedScsiDisk("sde", "SC0001"), Exchange::kAnswered, 512),
                 {"ACMERAIDVOLUME1", "SC0001"},
                 kAskedAll},
        KindCase{"scsi_answering_neither", NamedDisk("sdc"), {kUntouched, kUntouched}, {-1}},
        KindCase{"qualifier_3_disk_type",
                 WithPeripheral(AskedScsiDisk("sde", "SC0001"), 0x60),
                 {kUntouched, kUntouched},
                 {-1}},
        KindCase{"qualifier_3_no_type",
                 WithPeripheral(AskedScsiDisk("sde", "SC0001"), 0x7F),
                 {kUntouched, kUntouched},
                 {-1}},
        KindCase{"qualifier_1_not_connected",
                 WithPeripheral(AskedScsiDisk("sde", "SC0001"), 0x20),
                 {kUntouched, kUntouched},
                 {-1}},
        // Not retried another way, so a drive's texts never depend on who
        // asks.
        KindCase{"pass_through_refused_for_rights",
                 WithAta(AskedScsiDisk("sdd", "SC0001"), Exchange::kDenied, 0),
                 {kUntouched, kUntouched},
                 kNone},
        // Only sd* disks are asked their SCSI identity.
        KindCase{"other_disk_refusing_pass_through", AskedScsiDisk("xvda", "SC0001"), {kUntouched, kUntouched}, kNone},
        KindCase{"virtio_serial", SysfsDisk("vda", {{"serial", " KV VIRTIO 04\n"}}), {"", "KVVIRTIO04"}, kNone},
        KindCase{"virtio_serial_of_31_kept", SysfsDisk("vda", {{"serial", k31 + "\n"}}), {"", k31}, kNone},
        KindCase{"virtio_without_id", SysfsDisk("vdb", {{"serial", "\n"}}), {kUntouched, kUntouched}, kNone},
        KindCase{"virtio_id_of_blanks", SysfsDisk("vdb", {{"serial", "    \n"}}), {kUntouched, kUntouched}, kNone},
        KindCase{"virtio_without_attribute", SysfsDisk("vdc", {}), {kUntouched, kUntouched}, kNone},
        KindCase{"sd_card_cid",
                 SysfsDisk("mmcblk0", {{"device/name", "QEMU!\n"}, {"device/serial", "0xdeadbeef\n"}}),
                 {"QEMU!", "DEADBEEF"},
                 kNone},
        KindCase{"emmc_cid",
                 SysfsDisk("mmcblk1", {{"device/name", "8GTF4R\n"}, {"device/serial", "0X0a1b2c3d\n"}}),
                 {"8GTF4R", "0A1B2C3D"},
                 kNone},
        KindCase{"mmc_without_cid", SysfsDisk("mmcblk2", {}), {kUntouched, kUntouched}, kNone}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(DriveKinds, TryAtaBeforeScsiAndNeverAskOtherKindsTheirCommands) {
    const auto order = [](std::string_view disk) {
        std::string kinds;
        for (const DriveKind* kind : DriveKinds()) {
            if (kind->mayBe(disk)) {
                kinds += std::string(kinds.empty() ? "" : " ") + std::string(kind->name);
            }
        }
        return kinds;
    };
    EXPECT_EQ(order("sda"), "ata scsi");
    EXPECT_EQ(order("sdaa"), "ata scsi");
    EXPECT_EQ(order("nvme0n1"), "nvme");
    EXPECT_EQ(order("vdb"), "virtio");
    EXPECT_EQ(order("mmcblk0"), "mmc");
    EXPECT_EQ(order("xvda"), "ata");
    EXPECT_EQ(order("hda"), "ata");
}

TEST(UsbDeviceLevels, FindTheUsbDeviceAboveTheUnit) {
    EXPECT_EQ(
        UsbDeviceLevels("../devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb"), 4u);
    // UAS puts no other level between the interface and the host.
    EXPECT_EQ(UsbDeviceLevels("../devices/pci0000:00/0000:00:14.0/usb4/4-2/4-2.1/4-2.1:1.0/host3/target3:0:0/"
                              "3:0:0:0/block/sdc"),
              4u);
    for (const char* other : {"../devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda",
                              "../devices/pci0000:00/0000:00:14.0/usb2/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb",
                              "../devices/pci0000:00/0000:00:14.0/usb2/2-1/block/sdb", "", "usb"}) {
        EXPECT_EQ(UsbDeviceLevels(other), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace kelvoran::linux_layer
