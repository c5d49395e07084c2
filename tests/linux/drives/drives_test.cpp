// The drives of one call through LinuxFacts: which drive a number names,
// how often the disks are listed, and that every drive opened is closed.
#include <gtest/gtest.h>

#include <variant>

#include "fake_kernel.h"
#include "linux_facts.h"
#include "records/disk/disk_record.h"

namespace kelvoran::linux_layer {
namespace {

using testing::FakeDisk;
using testing::FakeKernel;
using testing::NamedDisk;

FakeDisk Virtio(std::string name) {
    FakeDisk disk = NamedDisk(std::move(name));
    disk.attributes["serial"] = "V-" + disk.name + "\n";
    return disk;
}

std::string SerialOf(LinuxFacts& facts, std::int32_t number) {
    const DriveIdentity identity = facts.IdentifyDrive(number);
    const auto* texts = std::get_if<DriveTexts>(&identity);
    return texts != nullptr && texts->serial ? *texts->serial : "none";
}

// A count asks about twenty drives: one listing, one open each of those
// there are, and no command to any drive.
TEST(CallDrives, ACountListsOnceAndOnlyOpens) {
    FakeKernel kernel({Virtio("vdb"), Virtio("vda"), NamedDisk("sda")});
    LinuxFacts facts(kernel);
    EXPECT_EQ(GetHardDiskNum(facts), 3);
    EXPECT_EQ(kernel.listings, 1);
    EXPECT_EQ(kernel.opens, 3);
    EXPECT_EQ(kernel.exchanges, 0);
    EXPECT_EQ(kernel.stillOpen(), 0u);
}

// One listing serves the whole instance: a disk that comes or goes during
// the call does not move the others' numbers; the next call lists anew.
TEST(CallDrives, NumbersFromTheInstancesOneListing) {
    FakeKernel kernel({Virtio("vdb"), Virtio("vdc")});
    LinuxFacts facts(kernel);
    EXPECT_EQ(SerialOf(facts, 0), "V-vdb");
    kernel.disks().insert(kernel.disks().begin(), Virtio("vda"));
    EXPECT_EQ(SerialOf(facts, 0), "V-vdb");
    EXPECT_EQ(SerialOf(facts, 1), "V-vdc");
    EXPECT_EQ(kernel.listings, 1);

    LinuxFacts next(kernel);
    EXPECT_EQ(SerialOf(next, 0), "V-vda") << "a new call lists anew";
    EXPECT_EQ(kernel.stillOpen(), 0u);
}

// A drive that does not open (the caller could not write it) is neither
// counted nor identified, and the drives after it keep their numbers.
TEST(CallDrives, ADriveThatDoesNotOpenIsNotAskedAnything) {
    FakeDisk locked = Virtio("vda");
    locked.opens = false;
    FakeKernel kernel({locked, Virtio("vdb")});
    LinuxFacts facts(kernel);
    EXPECT_FALSE(facts.DriveOpens(0));
    EXPECT_TRUE(facts.DriveOpens(1));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(facts.IdentifyDrive(0)));
    EXPECT_EQ(SerialOf(facts, 1), "V-vdb");
    EXPECT_EQ(kernel.exchanges, 0);
}

TEST(CallDrives, NumbersPastTheDrivesNameNone) {
    FakeKernel kernel({Virtio("vda")});
    LinuxFacts facts(kernel);
    for (const std::int32_t number : {-1, 1, 19, 20, INT32_MAX, INT32_MIN}) {
        EXPECT_FALSE(facts.DriveOpens(number)) << number;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(facts.IdentifyDrive(number))) << number;
    }
    EXPECT_EQ(kernel.opens, 0);
}

// Card areas, hidden NVMe paths and CD drives are no drives, so they take
// no number.
TEST(CallDrives, NumbersOnlyPhysicalDrives) {
    FakeKernel kernel(
        {Virtio("sr0"), Virtio("mmcblk0gp0"), Virtio("mmcblk0boot0"), Virtio("mmcblk0rpmb"), Virtio("vda")});
    LinuxFacts facts(kernel);
    EXPECT_EQ(GetHardDiskNum(facts), 1);
    EXPECT_EQ(SerialOf(facts, 0), "V-vda");
}

}  // namespace
}  // namespace kelvoran::linux_layer
