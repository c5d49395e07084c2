#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "drives/kernel.h"
#include "drives/kinds/kind.h"
#include "drives/list.h"
#include "drives/order.h"
#include "drives/sysfs.h"

namespace kelvoran::linux_layer {
namespace {

using Names = std::vector<std::string>;

Names PhysicalDriveNames(std::vector<BlockEntry> entries) {
    Names names;
    for (const BlockEntry& entry : PhysicalDrives(std::move(entries))) {
        names.push_back(entry.name);
    }
    return names;
}

// /sys/block of the development machine: a virtio disk among software disks.
std::vector<BlockEntry> DevelopmentMachine() {
    std::vector<BlockEntry> entries;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "loop" + std::to_string(i);
        // Each loop path runs through devices/virtual, loop3 for instance as
        // ../devices/virtual/block/loop3, and so does zram0's. Only vda, on a PCI path, is left
        // once software disks are dropped.
        entries.push_back({name, "../devices/virtual/block/" + name});
    }
    entries.push_back({"vda", "../devices/pci0000:00/0000:00:02.0/virtio1/block/vda"});
    entries.push_back({"zram0", "../devices/virtual/block/zram0"});
    return entries;
}

// /sys/block of the test guest, in the order readdir gave it: a plain NVMe
// drive (nvme0n1) and one behind a multipath subsystem, whose namespace head
// nvme1n1 is the drive and whose controller path nvme1c1n1 is hidden.
std::vector<BlockEntry> GuestMachine() {
    // The last member is the hidden flag, given only for nvme1c1n1; the other entries leave it to
    // its default. Since vda comes first and sda seventh, a list that merely kept the input order
    // would fail the test.
    return {
        {"vda", "../devices/pci0000:00/0000:00:06.0/virtio0/block/vda"},
        {"sr0", "../devices/pci0000:00/0000:00:01.1/ata2/host1/target1:0:0/1:0:0:0/block/sr0"},
        {"sdb", "../devices/pci0000:00/0000:00:03.0/ata3/host2/target2:0:0/2:0:0:0/block/sdb"},
        {"nvme1n1", "../devices/virtual/nvme-subsystem/nvme-subsys1/nvme1n1"},
        {"nvme0n1", "../devices/pci0000:00/0000:00:04.0/nvme/nvme0/nvme0n1"},
        {"nvme1c1n1", "../devices/pci0000:00/0000:00:05.0/nvme/nvme1/nvme1c1n1", true},
        {"sda", "../devices/pci0000:00/0000:00:01.1/ata1/host0/target0:0:0/0:0:0:0/block/sda"},
        {"dm-0", "../devices/virtual/block/dm-0"},
        {"md127", "../devices/virtual/block/md127"},
    };
}

TEST(PhysicalDriveNames, KeepsHardwareDisksInNameOrder) {
    EXPECT_EQ(PhysicalDriveNames(DevelopmentMachine()), (Names{"vda"}));
    // Five of the nine entries remain. The optical drive sr0, the software disks dm-0 and md127
    // and the hidden nvme1c1n1 drop out, while nvme1n1 stays although its path also lies under
    // devices/virtual.
    EXPECT_EQ(PhysicalDriveNames(GuestMachine()), (Names{"nvme0n1", "nvme1n1", "sda", "sdb", "vda"}));
    EXPECT_EQ(PhysicalDriveNames({}), Names{});
}

// One listing entry and whether it counts as a drive. The name becomes part of the test's name, so
// it must be unique in the suite and hold only letters, digits and underscores.
struct EntryCase {
    const char* name;
    BlockEntry entry;
    bool drive;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// messages instead of the bytes of the struct.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class IsPhysicalDriveTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(IsPhysicalDriveTest, CountsWholeHardwareDisksOnly) {
    EXPECT_EQ(IsPhysicalDrive(GetParam().entry), GetParam().drive);
}

// Several cases differ in one respect only. The namespace head counts while visible and not when
// hidden. The vdx path begins like the nvme-subsystem directory but continues with "-x", so a
// prefix match that ignored the end of the directory name would accept it. mmcblk0, its boot area
// and its RPMB area share one parent directory, so there the name alone decides.
INSTANTIATE_TEST_SUITE_P(
    Entries, IsPhysicalDriveTest,
    ::testing::Values(
        EntryCase{
            "sata_disk", {"sda", "../devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda"}, true},
        EntryCase{"plain_nvme_namespace", {"nvme0n1", "../devices/pci0000:00/0000:00:04.0/nvme/nvme0/nvme0n1"}, true},
        EntryCase{"nvme_namespace_head", {"nvme1n1", "../devices/virtual/nvme-subsystem/nvme-subsys1/nvme1n1"}, true},
        EntryCase{"hidden_controller_path",
                  {"nvme1c1n1", "../devices/pci0000:00/0000:00:05.0/nvme/nvme1/nvme1c1n1", true},
                  false},
        EntryCase{"hidden_head", {"nvme1n1", "../devices/virtual/nvme-subsystem/nvme-subsys1/nvme1n1", true}, false},
        EntryCase{"loop", {"loop0", "../devices/virtual/block/loop0"}, false},
        EntryCase{"nvme_fabrics_namespace", {"nvme2n1", "../devices/virtual/nvme-fabrics/ctl/nvme2/nvme2n1"}, false},
        EntryCase{"subsystem_lookalike", {"vdx", "../devices/virtual/nvme-subsystem-x/vdx"}, false},
        EntryCase{
            "cd_rom", {"sr0", "../devices/pci0000:00/0000:00:01.1/ata2/host1/target1:0:0/1:0:0:0/block/sr0"}, false},
        EntryCase{
            "emmc", {"mmcblk0", "../devices/platform/soc/fe340000.mmc/mmc_host/mmc0/mmc0:0001/block/mmcblk0"}, true},
        EntryCase{"emmc_boot_area",
                  {"mmcblk0boot0", "../devices/platform/soc/fe340000.mmc/mmc_host/mmc0/mmc0:0001/block/mmcblk0boot0"},
                  false},
        EntryCase{"emmc_rpmb_area",
                  {"mmcblk0rpmb", "../devices/platform/soc/fe340000.mmc/mmc_host/mmc0/mmc0:0001/block/mmcblk0rpmb"},
                  false},
        EntryCase{"scsi_disk_on_raid_controller",
                  {"sdc", "../devices/pci0000:00/0000:00:07.0/host2/target2:2:0/2:2:0:0/block/sdc"},
                  true}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST(PhysicalDriveNames, ComparesNumbersAsNumbers) {
    std::vector<BlockEntry> entries;
    for (const char* name : {"nvme0n10", "nvme1n1", "nvme0n2", "mmcblk10", "mmcblk2", "sdb", "sda"}) {
        // All seven entries share one parent directory, so the expected order can come only from
        // their names.
        entries.push_back({name, std::string("../devices/pci0000:00/") + name});
    }
    // A plain string comparison would put mmcblk10 before mmcblk2, because '1' sorts before '2'.
    // Digit runs compare by value instead, 2 before 10, and the first difference decides, so
    // nvme0n10 still precedes nvme1n1.
    EXPECT_EQ(PhysicalDriveNames(entries),
              (Names{"mmcblk2", "mmcblk10", "nvme0n2", "nvme0n10", "nvme1n1", "sda", "sdb"}));
}

TEST(NaturalNameLess, IsAStrictOrder) {
    const Names names = {"sd", "sda", "sdb", "nvme0n1", "nvme0n01", "nvme0n9", "nvme0n10", "vd1a", "vd10"};
    for (const std::string& a : names) {
        EXPECT_FALSE(NaturalNameLess(a, a)) << a;
        for (const std::string& b : names) {
            if (a != b) {
                // For two different names exactly one direction must hold. If neither did, a sort
                // would treat them as equal and could leave them in either order, and drive
                // numbers would then depend on the listing.
                EXPECT_NE(NaturalNameLess(a, b), NaturalNameLess(b, a)) << a << " vs " << b;
            }
        }
    }
    EXPECT_TRUE(NaturalNameLess("sd", "sda"));
    // 1 and 01 have the same value, so comparing numbers alone would call these names equal. A tie
    // rule separates them and puts the one without the leading zero first.
    EXPECT_TRUE(NaturalNameLess("nvme0n1", "nvme0n01"));
    EXPECT_TRUE(NaturalNameLess("nvme0n9", "nvme0n10"));
}

// sda..sdz, sdaa..sdaz, sdba: the names the kernel gives 53 SCSI disks, in
// the order it gives them.
Names KernelScsiNames(int count) {
    Names names;
    for (int i = 0; i < count; ++i) {
        std::string suffix;
        // Counts in base 26 without a zero digit, which is why 1 is taken off before each
        // remainder and each division. For i = 26, n is 27: 26 % 26 gives 'a', n becomes 1 and
        // gives 'a' again, so the name is sdaa. For i = 52, n is 53: 'a' comes first, n becomes 2
        // and puts 'b' in front, which makes sdba.
        for (int n = i + 1; n > 0; n = (n - 1) / 26) {
            // The loop yields the last letter first, so each further letter goes in at the front.
            suffix.insert(suffix.begin(), static_cast<char>('a' + (n - 1) % 26));
        }
        names.push_back("sd" + suffix);
    }
    return names;
}

TEST(KernelNameLess, OrdersAsTheKernelNames) {
    const Names scsi = KernelScsiNames(53);
    // Pins the generator at its turning points before its output serves as the expected order:
    // indexes 0 to 25 have one letter, 26 to 51 begin with 'a', and 52 begins with 'b'. The
    // assertions end the test here, since comparisons against a wrong list would say nothing.
    ASSERT_EQ(scsi[25], "sdz");
    ASSERT_EQ(scsi[26], "sdaa");
    ASSERT_EQ(scsi[52], "sdba");
    // Every name before every later one, and never the other way round.
    const Names mixed = {"mmcblk0",  "mmcblk2", "mmcblk10", "nvme0n1", "nvme0n2", "nvme0n10", "nvme2n1",
                         "nvme10n1", "sda",     "sdb",      "sdz",     "sdaa",    "sdab",     "sdzz",
                         "sdaaa",    "vda",     "vdz",      "vdaa",    "xvda",    "xvdz",     "xvdaa"};
    // The mixed list adds other prefixes and numbered names. sdz before sdaa needs the shorter
    // letter run to win, and nvme2n1 before nvme10n1 needs numbers compared by value.
    for (const Names& order : {scsi, mixed}) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_FALSE(KernelNameLess(order[i], order[i])) << order[i];
            // Takes every later name, not just the neighbour, so an order that holds only between
            // adjacent names fails. For the 53 SCSI names that makes 1378 pairs.
            for (std::size_t j = i + 1; j < order.size(); ++j) {
                EXPECT_TRUE(KernelNameLess(order[i], order[j])) << order[i] << " < " << order[j];
                EXPECT_FALSE(KernelNameLess(order[j], order[i])) << order[j] << " < " << order[i];
            }
        }
    }
}

// Names that look alike but are no letter count stay strictly ordered with
// those that are, so sorting is well defined whatever the listing holds.
TEST(KernelNameLess, IsAStrictOrderAmongLookalikes) {
    const Names names = {"sd",    "sda", "sdz", "sdaa", "sd26",     "sd27",
                         "sdab1", "sdA", "vd",  "vd1a", "nvme0n01", "nvme0n1"};
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            if (a != b) {
                EXPECT_NE(KernelNameLess(a, b), KernelNameLess(b, a)) << a << " vs " << b;
            }
            for (const std::string& c : names) {
                // Checks that the order is transitive. Letter counts and other names may be
                // compared by different rules, each sound alone, yet together they could form a
                // circle such as a < b < c < a. std::sort has undefined behaviour with such a
                // comparison.
                if (KernelNameLess(a, b) && KernelNameLess(b, c)) {
                    EXPECT_TRUE(KernelNameLess(a, c)) << a << " < " << b << " < " << c;
                }
            }
        }
    }
}

TEST(DeviceNodePath, TurnsSysfsSlashesBack) {
    EXPECT_EQ(DeviceNodePath("sda"), "/dev/sda");
    // A directory name cannot contain a slash, so sysfs writes '!' in its place. The path under
    // /dev needs the slash again.
    EXPECT_EQ(DeviceNodePath("cciss!c0d0"), "/dev/cciss/c0d0");
}

// A sysfs tree in a temporary directory: /sys/block entries are relative
// links into the device tree.
class SysBlockFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so this must be a writable array and not a
        // pointer to a literal. root_ is set only after it succeeds.
        char pattern[] = "/tmp/kelvoran-sysblock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "block");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // deviceDirectory is relative to the root and must not start with a slash, because joining an
    // absolute path would replace root_. Adding a name twice throws, since the link already
    // exists.
    void AddDisk(const std::string& name, const std::string& deviceDirectory) {
        std::filesystem::create_directories(root_ / deviceDirectory / name);
        // A relative link resolves from the directory that holds it, so "../" climbs from block to
        // the root. The link text thereby has the same form as the entries written out above.
        std::filesystem::create_symlink("../" + deviceDirectory + "/" + name, root_ / "block" / name);
    }
    // The kernel writes the attribute with its line end.
    void AddDisk(const std::string& name, const std::string& deviceDirectory, bool hidden) {
        // Has to come first: it creates the directory that the attribute file is written into.
        // Disks added through the two-argument overload have no such file at all.
        AddDisk(name, deviceDirectory);
        std::ofstream(root_ / deviceDirectory / name / "hidden") << (hidden ? "1\n" : "0\n");
    }
    std::string BlockDirectory() const { return (root_ / "block").string(); }
    const std::filesystem::path& Root() const { return root_; }
    // The path is relative to the root and its directory must already exist. An ofstream creates
    // no directories, and a failed open goes unreported here.
    void WriteAttribute(const std::string& path, const std::string& text) { std::ofstream(root_ / path) << text; }

private:
    std::filesystem::path root_;
};

TEST_F(SysBlockFixture, ReadsWhereEachLinkLeads) {
    AddDisk("loop0", "devices/virtual/block");
    AddDisk("sdb", "devices/pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0/block");
    AddDisk("sda", "devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block");
    AddDisk("sr0", "devices/pci0000:00/0000:00:1f.2/ata3/host2/target2:0:0/2:0:0:0/block");

    const std::vector<BlockEntry> entries = ReadBlockEntries(BlockDirectory().c_str());
    ASSERT_EQ(entries.size(), 4u);
    for (const BlockEntry& entry : entries) {
        // devicePath is the text of the link itself, not a resolved path, which would start at the
        // temporary root.
        EXPECT_TRUE(entry.devicePath.starts_with("../devices/")) << entry.devicePath;
        EXPECT_TRUE(entry.devicePath.ends_with("/" + entry.name)) << entry.devicePath;
    }
    EXPECT_EQ(PhysicalDriveNames(entries), (Names{"sda", "sdb"}));
}

TEST_F(SysBlockFixture, ReadsWhichDisksAreHidden) {
    AddDisk("nvme0n1", "devices/virtual/nvme-subsystem/nvme-subsys0", false);
    AddDisk("nvme0c0n1", "devices/pci0000:00/0000:00:04.0/nvme/nvme0", true);
    AddDisk("sda", "devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block");  // no attribute

    std::vector<BlockEntry> entries = ReadBlockEntries(BlockDirectory().c_str());
    // The order of a directory listing is unspecified, so sorting makes the indexes below
    // dependable: nvme0c0n1, nvme0n1, sda, as 'c' sorts before 'n'.
    std::sort(entries.begin(), entries.end(), [](const BlockEntry& a, const BlockEntry& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "nvme0c0n1");
    EXPECT_TRUE(entries[0].hidden);
    EXPECT_FALSE(entries[1].hidden);
    // sda has no attribute file and nvme0n1 has one that says 0; both read as visible.
    EXPECT_FALSE(entries[2].hidden);
    EXPECT_EQ(PhysicalDriveNames(entries), (Names{"nvme0n1", "sda"}));
}

// Old kernels laid out /sys/block with the disks' own directories.
TEST_F(SysBlockFixture, TakesDirectoriesAsDisks) {
    AddDisk("loop0", "devices/virtual/block");
    // hda is a plain directory without a link target, so there is no device path to judge it by,
    // and it still counts. loop0 shows that links in the same listing are filtered as usual.
    std::filesystem::create_directory(BlockDirectory() + "/hda");
    EXPECT_EQ(PhysicalDriveNames(ReadBlockEntries(BlockDirectory().c_str())), (Names{"hda"}));
}

// Thirty disks on a virtio-scsi controller, listed in no particular order,
// numbered as the kernel named them.
TEST_F(SysBlockFixture, NumbersScsiDisksPastZInKernelOrder) {
    Names names = KernelScsiNames(30);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The positions run 0, 7, 14, 21, 28, 5 and so on, and each of the 30 comes up once. A
        // repeat would make AddDisk throw.
        const std::size_t at = (i * 7) % names.size();  // a shuffle: 7 and 30 share no factor
        AddDisk(names[at], "devices/pci0000:00/0000:00:04.0/virtio1/host2/target2:0:" + std::to_string(at) +
                               "/2:0:" + std::to_string(at) + ":0/block");
    }
    // The list ends in sdaa to sdad. Sorted as plain strings, those four would come right after
    // sda and shift the number of every disk from sdb on.
    EXPECT_EQ(PhysicalDriveNames(ReadBlockEntries(BlockDirectory().c_str())), names);
}

// An eMMC card lists its boot, RPMB and general-purpose areas beside its
// own disk.
TEST_F(SysBlockFixture, CountsAnEmmcCardOnce) {
    const std::string card = "devices/platform/soc/fe340000.mmc/mmc_host/mmc0/mmc0:0001/block";
    for (const char* name : {"mmcblk0rpmb", "mmcblk0boot1", "mmcblk0", "mmcblk0boot0", "mmcblk0gp0", "mmcblk0gp3"}) {
        AddDisk(name, card);
    }
    AddDisk("mmcblk1", "devices/pci0000:00/0000:00:06.0/mmc_host/mmc1/mmc1:aaaa/block");
    AddDisk("vda", "devices/pci0000:00/0000:00:02.0/virtio1/block");
    EXPECT_EQ(PhysicalDriveNames(ReadBlockEntries(BlockDirectory().c_str())), (Names{"mmcblk0", "mmcblk1", "vda"}));
}

// The texts of a drive that is not open (its commands fail), as the kinds
// read them.
using TextPair = std::pair<std::optional<std::string>, std::optional<std::string>>;

std::optional<TextPair> Texts(DriveKernel& kernel, const BlockEntry& drive) {
    const DriveIdentity identity = IdentifyByKind(kernel, {drive.name, drive.devicePath, -1});
    const auto* texts = std::get_if<DriveTexts>(&identity);
    return texts != nullptr ? std::optional(TextPair{texts->model, texts->serial}) : std::nullopt;
}

// The texts of virtio and MMC drives as the kernel writes them in sysfs,
// read through the layer's own reader.
TEST_F(SysBlockFixture, ReadsVirtioAndMmcTextsFromSysfs) {
    AddDisk("vda", "devices/pci0000:00/0000:00:02.0/virtio1/block");
    AddDisk("vdb", "devices/pci0000:00/0000:00:03.0/virtio2/block");
    AddDisk("mmcblk0", "devices/pci0000:00/0000:00:06.0/mmc_host/mmc0/mmc0:4567/block");
    WriteAttribute("devices/pci0000:00/0000:00:02.0/virtio1/block/vda/serial", "KV VIRTIO 0004\n");
    WriteAttribute("devices/pci0000:00/0000:00:03.0/virtio2/block/vdb/serial", "\n");
    std::filesystem::create_directories(Root() /
                                        "devices/pci0000:00/0000:00:06.0/mmc_host/mmc0/mmc0:4567/block/mmcblk0");
    std::filesystem::create_directory_symlink("../../../mmc0:4567",
                                              Root() /
                                                  "devices/pci0000:00/0000:00:06.0/mmc_host/mmc0/mmc0:4567/"
                                                  "block/mmcblk0/device");
    WriteAttribute("devices/pci0000:00/0000:00:06.0/mmc_host/mmc0/mmc0:4567/name", "QEMU!\n");
    WriteAttribute("devices/pci0000:00/0000:00:06.0/mmc_host/mmc0/mmc0:4567/serial", "0xdeadbeef\n");

    LinuxDriveKernel kernel(BlockDirectory());
    EXPECT_EQ(Texts(kernel, {"vda", ""}), (TextPair{"", "KV VIRTIO 0004"}));
    EXPECT_EQ(Texts(kernel, {"vdb", ""}), std::nullopt) << "an empty ID";
    EXPECT_EQ(Texts(kernel, {"mmcblk0", ""}), (TextPair{"QEMU!", "DEADBEEF"}));
}

// A USB disk as the kernel lays it out: the unit's INQUIRY data in sysfs,
// no serial page (the kernel asks USB storage none), the USB device's
// serial four directories above the unit, reached through the disk's
// `device` link.
TEST_F(SysBlockFixture, ReadsAUsbDisksTextsFromSysfs) {
    const std::string usbDevice = "devices/pci0000:00/0000:00:14.0/usb2/2-1";
    const std::string unit = usbDevice + "/2-1:1.0/host6/target6:0:0/6:0:0:0";
    AddDisk("sdb", unit + "/block");
    std::filesystem::create_directory_symlink("../../../6:0:0:0", Root() / unit / "block/sdb/device");
    std::vector<std::uint8_t> inquiry(36, ' ');
    inquiry[0] = inquiry[1] = 0;
    std::memcpy(inquiry.data() + 8, "QEMU", 4);
    std::memcpy(inquiry.data() + 16, "QEMU HARDDISK", 13);
    WriteAttribute(unit + "/inquiry", std::string(inquiry.begin(), inquiry.end()));
    WriteAttribute(usbDevice + "/serial", "KVUSB0009\n");

    LinuxDriveKernel kernel(BlockDirectory());
    const std::vector<BlockEntry> drives = kernel.ListDrives();
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(Texts(kernel, drives[0]), (TextPair{"QEMU    QEMU HARDDISK   ", "KVUSB0009"}));
}

TEST(ReadBlockEntries, MissingDirectoryGivesNothing) {
    EXPECT_TRUE(ReadBlockEntries("/nonexistent/kelvoran/sys/block").empty());
}

}  // namespace
}  // namespace kelvoran::linux_layer
