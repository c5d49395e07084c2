#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "drives/list.h"
#include "drives/sysfs.h"

namespace kelvoran::linux_layer {
namespace {

using Names = std::vector<std::string>;

// /sys/block of the development machine: a virtio disk among software disks.
std::vector<BlockEntry> DevelopmentMachine() {
    std::vector<BlockEntry> entries;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "loop" + std::to_string(i);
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
    EXPECT_EQ(PhysicalDriveNames(GuestMachine()), (Names{"nvme0n1", "nvme1n1", "sda", "sdb", "vda"}));
    EXPECT_EQ(PhysicalDriveNames({}), Names{});
}

struct EntryCase {
    const char* name;
    BlockEntry entry;
    bool drive;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class IsPhysicalDriveTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(IsPhysicalDriveTest, CountsWholeHardwareDisksOnly) {
    EXPECT_EQ(IsPhysicalDrive(GetParam().entry), GetParam().drive);
}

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
            "cd_rom", {"sr0", "../devices/pci0000:00/0000:00:01.1/ata2/host1/target1:0:0/1:0:0:0/block/sr0"}, false}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST(PhysicalDriveNames, ComparesNumbersAsNumbers) {
    std::vector<BlockEntry> entries;
    for (const char* name : {"nvme0n10", "nvme1n1", "nvme0n2", "mmcblk10", "mmcblk2", "sdb", "sda"}) {
        entries.push_back({name, std::string("../devices/pci0000:00/") + name});
    }
    EXPECT_EQ(PhysicalDriveNames(entries),
              (Names{"mmcblk2", "mmcblk10", "nvme0n2", "nvme0n10", "nvme1n1", "sda", "sdb"}));
}

TEST(NaturalNameLess, IsAStrictOrder) {
    const Names names = {"sd", "sda", "sdb", "nvme0n1", "nvme0n01", "nvme0n9", "nvme0n10", "vd1a", "vd10"};
    for (const std::string& a : names) {
        EXPECT_FALSE(NaturalNameLess(a, a)) << a;
        for (const std::string& b : names) {
            if (a != b) {
                EXPECT_NE(NaturalNameLess(a, b), NaturalNameLess(b, a)) << a << " vs " << b;
            }
        }
    }
    EXPECT_TRUE(NaturalNameLess("sd", "sda"));
    EXPECT_TRUE(NaturalNameLess("nvme0n1", "nvme0n01"));
    EXPECT_TRUE(NaturalNameLess("nvme0n9", "nvme0n10"));
}

TEST(DeviceNodePath, TurnsSysfsSlashesBack) {
    EXPECT_EQ(DeviceNodePath("sda"), "/dev/sda");
    EXPECT_EQ(DeviceNodePath("cciss!c0d0"), "/dev/cciss/c0d0");
}

struct PathCase {
    const char* name;
    const char* path;
    std::optional<std::size_t> number;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class ParseDrivePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ParseDrivePathTest, AcceptsOnlyPhysicalDriveNames) {
    EXPECT_EQ(ParseDrivePath(GetParam().path), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Paths, ParseDrivePathTest,
                         ::testing::Values(PathCase{"drive_0", "\\\\.\\PHYSICALDRIVE0", 0},
                                           PathCase{"drive_19", "\\\\.\\PHYSICALDRIVE19", 19},
                                           PathCase{"any_case", "\\\\.\\PhysicalDrive7", 7},
                                           PathCase{"nine_digits", "\\\\.\\PHYSICALDRIVE999999999", 999999999},
                                           PathCase{"null", nullptr, std::nullopt}, PathCase{"empty", "", std::nullopt},
                                           PathCase{"no_number", "\\\\.\\PHYSICALDRIVE", std::nullopt},
                                           PathCase{"negative", "\\\\.\\PHYSICALDRIVE-1", std::nullopt},
                                           PathCase{"plus_sign", "\\\\.\\PHYSICALDRIVE+1", std::nullopt},
                                           PathCase{"leading_zero", "\\\\.\\PHYSICALDRIVE01", std::nullopt},
                                           PathCase{"trailing_letter", "\\\\.\\PHYSICALDRIVE1x", std::nullopt},
                                           PathCase{"inner_space", "\\\\.\\PHYSICALDRIVE 1", std::nullopt},
                                           PathCase{"ten_digits", "\\\\.\\PHYSICALDRIVE1234567890", std::nullopt},
                                           PathCase{"other_namespace", "\\\\?\\PHYSICALDRIVE0", std::nullopt},
                                           PathCase{"other_device", "\\\\.\\CDROM0", std::nullopt},
                                           PathCase{"linux_node", "/dev/sda", std::nullopt}),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// A sysfs tree in a temporary directory: /sys/block entries are relative
// links into the device tree.
class SysBlockFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelvoran-sysblock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "block");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void AddDisk(const std::string& name, const std::string& deviceDirectory) {
        std::filesystem::create_directories(root_ / deviceDirectory / name);
        std::filesystem::create_symlink("../" + deviceDirectory + "/" + name, root_ / "block" / name);
    }
    // The kernel writes the attribute with its line end.
    void AddDisk(const std::string& name, const std::string& deviceDirectory, bool hidden) {
        AddDisk(name, deviceDirectory);
        std::ofstream(root_ / deviceDirectory / name / "hidden") << (hidden ? "1\n" : "0\n");
    }
    std::string BlockDirectory() const { return (root_ / "block").string(); }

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
    std::sort(entries.begin(), entries.end(), [](const BlockEntry& a, const BlockEntry& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "nvme0c0n1");
    EXPECT_TRUE(entries[0].hidden);
    EXPECT_FALSE(entries[1].hidden);
    EXPECT_FALSE(entries[2].hidden);
    EXPECT_EQ(PhysicalDriveNames(entries), (Names{"nvme0n1", "sda"}));
}

// Old kernels laid out /sys/block with the disks' own directories.
TEST_F(SysBlockFixture, TakesDirectoriesAsDisks) {
    AddDisk("loop0", "devices/virtual/block");
    std::filesystem::create_directory(BlockDirectory() + "/hda");
    EXPECT_EQ(PhysicalDriveNames(ReadBlockEntries(BlockDirectory().c_str())), (Names{"hda"}));
}

TEST(ReadBlockEntries, MissingDirectoryGivesNothing) {
    EXPECT_TRUE(ReadBlockEntries("/nonexistent/kelvoran/sys/block").empty());
}

}  // namespace
}  // namespace kelvoran::linux_layer
