#include "memory/meminfo.h"

#include <gtest/gtest.h>

namespace kelvoran::linux_layer {
namespace {

constexpr DWORDLONG kKiB = 1024;

// The head of this machine's /proc/meminfo, with its swap lines.
constexpr const char* kMeminfo =
    "MemTotal:       24680452 kB\n"
    "MemFree:        23082272 kB\n"
    "MemAvailable:   24251472 kB\n"
    "Buffers:           14356 kB\n"
    "SwapTotal:       1048576 kB\n"
    "SwapFree:         524288 kB\n"
    "HugePages_Total:       0\n";

TEST(MemInfo, GivesTotalAvailableAndSwapInBytes) {
    const auto memory = ParseMemInfo(kMeminfo);
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->total, 24680452 * kKiB);
    EXPECT_EQ(memory->available, 24251472 * kKiB);
    EXPECT_EQ(memory->swapTotal, 1048576 * kKiB);
    EXPECT_EQ(memory->swapFree, 524288 * kKiB);
}

TEST(MemInfo, FallsBackToMemFreeOnKernelsWithoutMemAvailable) {
    const auto memory = ParseMemInfo("MemTotal:        2048 kB\nMemFree:          512 kB\n");
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->available, 512 * kKiB);
}

TEST(MemInfo, WithoutAReadableTotalThereAreNoFigures) {
    EXPECT_FALSE(ParseMemInfo(""));
    EXPECT_FALSE(ParseMemInfo("MemFree:          512 kB\n"));
    EXPECT_FALSE(ParseMemInfo("MemTotal:        12x4 kB\nMemFree:          512 kB\n"));
    EXPECT_FALSE(ParseMemInfo("MemTotal:        2048\n"));
}

TEST(MemoryStatus, CountsSwapIntoThePageFileAndLoadAsPercentUsed) {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    FillMemoryStatus(MemInfo{8 * kKiB * kKiB, 2 * kKiB * kKiB, kKiB * kKiB, 256 * kKiB}, status);
    EXPECT_EQ(status.dwLength, sizeof(status));
    EXPECT_EQ(status.dwMemoryLoad, 75u);
    EXPECT_EQ(status.ullTotalPhys, 8 * kKiB * kKiB);
    EXPECT_EQ(status.ullAvailPhys, 2 * kKiB * kKiB);
    EXPECT_EQ(status.ullTotalPageFile, 9 * kKiB * kKiB);
    EXPECT_EQ(status.ullAvailPageFile, 2 * kKiB * kKiB + 256 * kKiB);
}

TEST(MemoryStatus, ANoMemoryMachineHasNoLoad) {
    MEMORYSTATUSEX status{};
    FillMemoryStatus(MemInfo{}, status);
    EXPECT_EQ(status.dwMemoryLoad, 0u);
}

}  // namespace
}  // namespace kelvoran::linux_layer
