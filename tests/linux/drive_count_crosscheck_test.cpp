// The drive count of the built library against lsblk: the hardware-backed
// whole disks (not CD/DVD drives) that the caller could open for writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "kelvoran/loader.h"

#ifndef KELVORAN_LIBRARY
#error "KELVORAN_LIBRARY names the built libkelvoran.so"
#endif

namespace {

constexpr int kCountedDrives = 20;
constexpr uid_t kNobody = 65534;

struct PipeCloser {
    void operator()(FILE* pipe) const { pclose(pipe); }
};

struct ListedDisk {
    std::string name;
    std::string type;
    std::string subsystems;
};

// Every block device lsblk lists, or nothing when lsblk cannot run.
bool ListDisks(std::vector<ListedDisk>& disks) {
    std::unique_ptr<FILE, PipeCloser> pipe(popen("lsblk -dn -o NAME,TYPE,SUBSYSTEMS 2>/dev/null", "r"));
    if (!pipe) {
        return false;
    }
    char line[512];
    bool any = false;
    while (std::fgets(line, sizeof(line), pipe.get()) != nullptr) {
        std::istringstream fields(line);
        ListedDisk disk;
        if (fields >> disk.name >> disk.type >> disk.subsystems) {
            disks.push_back(disk);
            any = true;
        }
    }
    return any;
}

// A disk of software alone (zram, loop, device mapper) sits on the block
// subsystem only; a drive also has the bus it hangs on ("block:scsi:pci").
bool HardwareBacked(const ListedDisk& disk) { return disk.type == "disk" && disk.subsystems != "block"; }

// lsblk lists an eMMC card's boot, general-purpose and RPMB areas as disks
// of their own (mmcblk0boot0, mmcblk0gp0, mmcblk0rpmb); they are parts of
// the card mmcblk0, whose name ends in its number.
bool IsCardArea(const ListedDisk& disk) {
    const std::string_view name(disk.name);
    if (!name.starts_with("mmcblk")) {
        return false;
    }
    const std::size_t end = name.find_first_not_of("0123456789", 6);
    return end != std::string_view::npos && end > 6;
}

bool CallerCouldOpen(const ListedDisk& disk) {
    const std::string node = "/dev/" + disk.name;
    if (faccessat(AT_FDCWD, node.c_str(), W_OK, AT_EACCESS) != 0) {
        return false;
    }
    const int fd = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

int WitnessCount(const std::vector<ListedDisk>& disks) {
    const auto openable = std::count_if(disks.begin(), disks.end(), [](const ListedDisk& disk) {
        return HardwareBacked(disk) && !IsCardArea(disk) && CallerCouldOpen(disk);
    });
    return std::min(static_cast<int>(openable), kCountedDrives);
}

class DriveCountCrossCheck : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ListDisks(disks_)) {
            GTEST_SKIP() << "lsblk lists no block devices here (util-linux missing?)";
        }
        ASSERT_TRUE(library_.complete()) << library_.reason();
        count_ = library_.exports().GetHardDiskNum;
    }

    std::vector<ListedDisk> disks_;
    const kelvoran::loader::Library library_{KELVORAN_LIBRARY};
    KelvoranGetHardDiskNumFn count_ = nullptr;
};

TEST_F(DriveCountCrossCheck, MatchesTheOpenableHardwareDisks) { EXPECT_EQ(count_(), WitnessCount(disks_)); }

// The same comparison for an ordinary user: a child that gave up root.
TEST_F(DriveCountCrossCheck, MatchesWithoutRoot) {
    if (geteuid() != 0) {
        EXPECT_EQ(count_(), WitnessCount(disks_));
        return;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(2);
        }
        _exit(count_() == WitnessCount(disks_) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not drop root";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged count differs from lsblk's openable disks";
}

}  // namespace
