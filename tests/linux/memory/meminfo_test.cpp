#include "memory/meminfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "linux/temp_folder.h"

namespace kelvoran::linux_layer {
namespace {

constexpr std::uint64_t kKiB = 1024;

// The head of this machine's /proc/meminfo.
constexpr const char* kMeminfo =
    "MemTotal:       24680452 kB\n"
    "MemFree:        23082272 kB\n"
    "MemAvailable:   24251472 kB\n"
    "Buffers:           14356 kB\n"
    "SwapTotal:       1048576 kB\n"
    "HugePages_Total:       0\n";

// Each figure present or missing on its own: a figure the text does not
// give readably is missing, whatever the other. MemFree stands in for
// MemAvailable on kernels without it, and only then.
TEST(MemInfo, GivesEachFigureInBytesOnItsOwn) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> total;
        std::optional<std::uint64_t> available;
    };
    const Case cases[] = {
        {kMeminfo, 24680452 * kKiB, 24251472 * kKiB},
        {"MemTotal:        2048 kB\nMemFree:          512 kB\n", 2048 * kKiB, 512 * kKiB},
        {"MemAvailable:     768 kB\nMemFree:          512 kB\n", std::nullopt, 768 * kKiB},
        {"MemFree:          512 kB\n", std::nullopt, 512 * kKiB},
        {"MemTotal:        12x4 kB\nMemFree:          512 kB\n", std::nullopt, 512 * kKiB},
        {"MemTotal:        2048\nMemFree:          512 kB\n", std::nullopt, 512 * kKiB},
        {"MemTotal:        2048 kB\n", 2048 * kKiB, std::nullopt},
        {"MemTotal:        2048 kB\nBuffers:          512 kB\n", 2048 * kKiB, std::nullopt},
        {"MemTotal:        2048 kB\nMemAvailable:     5x2 kB\n", 2048 * kKiB, std::nullopt},
        {"MemTotal:   18014398509481984 kB\n", std::nullopt, std::nullopt},  // 2^64 bytes
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const MemoryFacts memory = ParseMemInfo(c.text);
        EXPECT_EQ(memory.totalBytes, c.total) << c.text;
        EXPECT_EQ(memory.availableBytes, c.available) << c.text;
    }
}

TEST(MemoryFacts, AreReadFromTheFileAndMissingWhenItCannotBeRead) {
    testing::TempFolder files;
    const std::string whole = files.Write("whole", kMeminfo);
    const MemoryFacts read = ReadMemoryFacts(whole.c_str());
    EXPECT_EQ(read.totalBytes, 24680452 * kKiB);
    EXPECT_EQ(read.availableBytes, 24251472 * kKiB);

    for (const std::string& path : {files.Path("missing"), files.Path("")}) {
        const MemoryFacts none = ReadMemoryFacts(path.c_str());
        EXPECT_FALSE(none.totalBytes) << path;
        EXPECT_FALSE(none.availableBytes) << path;
    }
}

}  // namespace
}  // namespace kelvoran::linux_layer
