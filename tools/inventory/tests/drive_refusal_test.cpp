// The note for drives that did not open although the program has the
// rights: the drives the library's own listing gives, and the first
// refusal with the system's reason. A scratch /sys/block and /dev.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "drive_refusal_posix.h"
#include "drives/list.h"

namespace kelvoran::inventory {
namespace {

namespace fs = std::filesystem;

class DriveRefusalTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("kelvoran-drive-refusal-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "block");
        fs::create_directories(root_ / "dev");
    }
    void TearDown() override { fs::remove_all(root_); }

    // A /sys/block entry: a link to the device's folder under devices/.
    void Disk(const std::string& name, const std::string& device, bool hidden = false) {
        const fs::path folder = root_ / "devices" / device / name;
        fs::create_directories(folder);
        std::ofstream(folder / "hidden") << (hidden ? "1\n" : "0\n");
        fs::create_symlink(fs::path("..") / "devices" / device / name, root_ / "block" / name);
    }

    std::string Refusal() const { return DriveRefusalIn((root_ / "block").string(), (root_ / "dev").string()); }
    std::string Dev() const { return (root_ / "dev").string(); }

    fs::path root_;
};

TEST_F(DriveRefusalTest, CountsHardwareDisksAndGivesTheFirstRefusal) {
    Disk("loop0", "virtual/block");
    Disk("zram0", "virtual/block");
    Disk("sr0", "pci0000:00/ata1");
    Disk("nvme0c0n1", "pci0000:00/nvme0", true);
    EXPECT_EQ(Refusal(), "");  // none listed: nothing to explain

    Disk("vda", "pci0000:00/virtio1");
    Disk("vdb", "pci0000:00/virtio2");
    EXPECT_EQ(Refusal(), "the system lists 2 whole disks; " + Dev() + "/vda: No such file or directory");

    std::ofstream(root_ / "dev" / "vda") << "";
    EXPECT_EQ(Refusal(), "the system lists 2 whole disks; " + Dev() + "/vda: not a block device");
}

// An eMMC card lists its boot, RPMB and general-purpose areas as whole
// disks beside its own: the note counts the card once, as the library does.
TEST_F(DriveRefusalTest, CountsACardWithItsAreasAsTheLibraryDoes) {
    const std::string card = "platform/soc/fe340000.mmc/mmc_host/mmc0/mmc0:0001/block";
    for (const char* name : {"mmcblk0", "mmcblk0boot0", "mmcblk0boot1", "mmcblk0rpmb", "mmcblk0gp0"}) {
        Disk(name, card);
    }
    Disk("vda", "pci0000:00/virtio1");
    const std::size_t libraryCount = linux_layer::ListPhysicalDrives((root_ / "block").c_str()).size();
    EXPECT_EQ(libraryCount, 2u);
    EXPECT_EQ(Refusal(), "the system lists 2 whole disks; " + Dev() + "/mmcblk0: No such file or directory");
}

}  // namespace
}  // namespace kelvoran::inventory
