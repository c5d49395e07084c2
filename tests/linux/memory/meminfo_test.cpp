#include "memory/meminfo.h"

#include <gtest/gtest.h>

#include "linux/temp_folder.h"
#include "memory/memory_status.h"

namespace kelvoran::linux_layer {
namespace {

constexpr DWORDLONG kKiB = 1024;

// The head of this machine's /proc/meminfo.
constexpr const char* kMeminfo =
    "MemTotal:       24680452 kB\n"
    "MemFree:        23082272 kB\n"
    "MemAvailable:   24251472 kB\n"
    "Buffers:           14356 kB\n"
    "SwapTotal:       1048576 kB\n"
    "HugePages_Total:       0\n";

TEST(MemInfo, GivesTotalAndAvailableInBytes) {
    const auto memory = ParseMemInfo(kMeminfo);
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->total, 24680452 * kKiB);
    EXPECT_EQ(memory->available, 24251472 * kKiB);
}

TEST(MemInfo, FallsBackToMemFreeOnKernelsWithoutMemAvailable) {
    const auto memory = ParseMemInfo("MemTotal:        2048 kB\nMemFree:          512 kB\n");
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->available, 512 * kKiB);
}

// Without a total, or without any available figure, there are no figures:
// reporting 0 available would report all memory used.
TEST(MemInfo, WithoutATotalOrAnAvailableFigureThereAreNone) {
    for (const char* text : {
             "",
             "MemFree:          512 kB\n",
             "MemTotal:        12x4 kB\nMemFree:          512 kB\n",
             "MemTotal:        2048\nMemFree:          512 kB\n",
             "MemTotal:        2048 kB\n",
             "MemTotal:        2048 kB\nBuffers:          512 kB\n",
             "MemTotal:        2048 kB\nMemAvailable:     5x2 kB\n",
         }) {
        EXPECT_FALSE(ParseMemInfo(text)) << text;
    }
}

// Through the reader on crafted files: the status is filled only from a
// file that gives both figures, and only its physical figures are set.
TEST(MemoryStatus, IsReadFromAFileThatGivesBothFiguresAndIsAbsentOtherwise) {
    testing::TempFolder files;
    const std::string whole = files.Write("whole", kMeminfo);
    const std::string noAvailable = files.Write("no-available", "MemTotal:       24680452 kB\nBuffers: 1 kB\n");
    const std::string missing = files.Path("missing");

    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    ASSERT_TRUE(ReadMemoryStatus(whole.c_str(), &status));
    EXPECT_EQ(status.ullTotalPhys, 24680452 * kKiB);
    EXPECT_EQ(status.ullAvailPhys, 24251472 * kKiB);
    EXPECT_EQ(status.dwMemoryLoad, 0u);
    EXPECT_EQ(status.ullTotalPageFile, 0u);
    EXPECT_EQ(status.ullAvailPageFile, 0u);

    for (const std::string& path : {noAvailable, missing}) {
        MEMORYSTATUSEX absent{};
        absent.dwLength = sizeof(absent);
        EXPECT_FALSE(ReadMemoryStatus(path.c_str(), &absent)) << path;
        EXPECT_EQ(absent.ullTotalPhys, 0u) << path;
    }
}

}  // namespace
}  // namespace kelvoran::linux_layer
