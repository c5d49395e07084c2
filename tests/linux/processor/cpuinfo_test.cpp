#include "processor/cpuinfo.h"

#include <gtest/gtest.h>

#include <string>

#include "processor/read.h"
#include "text_file.h"

namespace kelvoran::linux_layer {
namespace {

struct CapturedMachine {
    const char* folder;
    const char* name;
    const char* identifier;
    const char* vendor;
    DWORD megahertz;
};

std::string FixturePath(const std::string& folder, const std::string& file) {
    return std::string(KELVORAN_FIXTURES) + "/cpu/" + folder + "/" + file;
}

std::optional<std::string> FixtureFile(const std::string& folder, const std::string& file) {
    return ReadTextFile(FixturePath(folder, file));
}

class CapturedMachines : public ::testing::TestWithParam<CapturedMachine> {};

TEST_P(CapturedMachines, GiveTheFourProcessorValuesOfProcessorZero) {
    const CapturedMachine& machine = GetParam();
    const CpuFrequencyFiles frequency{FixtureFile(machine.folder, "cpu0-cpufreq-base_frequency"),
                                      FixtureFile(machine.folder, "cpu0-cpufreq-cpuinfo_max_freq")};
    // Read as the layer reads /proc/cpuinfo, in its own chunks and in chunks
    // small enough to end inside processor 0's record.
    for (const std::size_t chunk : {kCpuInfoChunk, std::size_t{64}}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk));
        const std::string cpuinfo = ReadProcessorZeroText(FixturePath(machine.folder, "cpuinfo").c_str(), chunk);
        ASSERT_FALSE(cpuinfo.empty()) << machine.folder;

        const ProcessorDescription description = DescribeProcessor(cpuinfo, frequency);

        EXPECT_EQ(description.name, machine.name);
        EXPECT_EQ(description.identifier, machine.identifier);
        EXPECT_EQ(description.vendor, machine.vendor);
        EXPECT_EQ(description.megahertz, machine.megahertz);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RealMachines, CapturedMachines,
    ::testing::Values(
        // 96 processors: only cpu0's block counts; max_freq since there is no base_frequency.
        CapturedMachine{"x86_64-epyc_7451", "AMD EPYC 7451 24-Core Processor", "AMD64 Family 23 Model 1 Stepping 2",
                        "AuthenticAMD", 2300},
        // Inner runs of blanks in the brand string are kept; "cpu MHz" (1199) loses to max_freq.
        CapturedMachine{"x86_64-dell_e4310", "Intel(R) Core(TM) i5 CPU       M 560  @ 2.67GHz",
                        "Intel64 Family 6 Model 37 Stepping 5", "GenuineIntel", 2667},
        // base_frequency wins over both max_freq and the brand's "@ 2.80GHz".
        CapturedMachine{"x86_64-64cpu-linux6.2", "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz",
                        "Intel64 Family 6 Model 140 Stepping 1", "GenuineIntel", 1200},
        CapturedMachine{"vbox-win", "Intel(R) Core(TM) i5-3317U CPU @ 1.70GHz", "Intel64 Family 6 Model 58 Stepping 9",
                        "GenuineIntel", 3800},
        // No model name and no vendor_id: both come from the MIDR fields of cpu0.
        CapturedMachine{"arm-A510-A710-A715-X3", "ARM CPU part 0xd46",
                        "ARMv8 (64-bit) Family 8 Model D46 Revision r1p1", "ARM", 2016},
        // The old layout: the name on a "Processor" line before the blocks, MIDR fields after them.
        CapturedMachine{"armv7", "ARMv7 Processor rev 4 (v7l)", "ARMv7 Family 7 Model C0F Revision r0p4", "ARM", 1700},
        // No cpufreq and no "cpu MHz": the clock rate is unknown.
        CapturedMachine{"rv64-visionfive2", "sifive,u74-mc",
                        "RISC-V (64-bit) Architecture 8000000000000007 Implementation 4210427", "SiFive", 0}),
    [](const ::testing::TestParamInfo<CapturedMachine>& info) {
        std::string name = info.param.folder;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// How much of each file is kept: up to the blank line after which processor
// 0 is described. On x86 that ends cpu0's record of 1,385 bytes (the file of
// 96 processors is 133 KB); the 32-bit Arm file prints its MIDR fields after
// the last record, and is kept to the blank line after them; with no name
// in any record, a file is read to its end to be sure of that.
TEST(CpuInfoReading, StopsOnceProcessorZeroIsDescribed) {
    struct Case {
        const char* folder;
        std::size_t chunk;
        std::size_t bytesKept;
    };
    const Case cases[] = {
        {"x86_64-epyc_7451", kCpuInfoChunk, 1387},  // the record, its newline and the blank line
        {"x86_64-epyc_7451", 64, 1387},
        {"armv7", 64, 290},                   // of 384: through "CPU revision : 4" and the blank line
        {"arm-A510-A710-A715-X3", 64, 2816},  // the whole file
    };
    for (const Case& c : cases) {
        const std::string text = ReadProcessorZeroText(FixturePath(c.folder, "cpuinfo").c_str(), c.chunk);
        EXPECT_EQ(text.size(), c.bytesKept) << c.folder << " in chunks of " << c.chunk;
    }
}

TEST(CpuInfoReading, AFileThatCannotBeOpenedGivesNoText) {
    EXPECT_EQ(ReadProcessorZeroText(FixturePath("no-such-machine", "cpuinfo").c_str(), kCpuInfoChunk), "");
}

// This machine's first block, with and without the long-mode flag.
constexpr const char* kXeonBlock =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "cpu family\t: 6\n"
    "model\t\t: 85\n"
    "model name\t: Intel(R) Xeon(R) Processor @ 2.00GHz\n"
    "stepping\t: 4\n"
    "cpu MHz\t\t: 1995.312\n";

TEST(ProcessorIdentifier, NamesTheArchitectureByLongModeAndVendor) {
    const std::string withLongMode = std::string(kXeonBlock) + "flags\t\t: fpu vme lm constant_tsc\n";
    const std::string withoutLongMode = std::string(kXeonBlock) + "flags\t\t: fpu vme pae lmx\n";
    EXPECT_EQ(DescribeProcessor(withLongMode, {}).identifier, "Intel64 Family 6 Model 85 Stepping 4");
    EXPECT_EQ(DescribeProcessor(withoutLongMode, {}).identifier, "x86 Family 6 Model 85 Stepping 4");
}

struct ClockCase {
    const char* what;
    std::optional<std::string> baseFrequency;
    std::optional<std::string> maxFrequency;
    const char* cpuMhzLine;
    DWORD expected;
};

class ClockRate : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockRate, PrefersBaseThenMaximumThenRoundedCpuMhz) {
    const ClockCase& c = GetParam();
    const std::string cpuinfo = std::string(kXeonBlock).substr(0, std::string(kXeonBlock).find("cpu MHz")) +
                                c.cpuMhzLine + "\nprocessor\t: 1\ncpu MHz\t\t: 3000.000\n";
    EXPECT_EQ(DescribeProcessor(cpuinfo, {c.baseFrequency, c.maxFrequency}).megahertz, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ClockRate,
    ::testing::Values(
        ClockCase{"base over max", "1200000\n", "4700000\n", "cpu MHz\t\t: 1138.044", 1200},
        ClockCase{"max over cpu MHz", std::nullopt, "2667000\n", "cpu MHz\t\t: 1199.000", 2667},
        ClockCase{"kHz round to nearest", "1199500\n", std::nullopt, "", 1200},
        ClockCase{"unreadable base falls through", "n/a\n", "2300000\n", "", 2300},
        ClockCase{"cpu0's cpu MHz, rounded down", std::nullopt, std::nullopt, "cpu MHz\t\t: 1995.312", 1995},
        ClockCase{"cpu MHz, rounded up at one half", std::nullopt, std::nullopt, "cpu MHz\t\t: 1995.5", 1996},
        ClockCase{"cpu MHz without a fraction", std::nullopt, std::nullopt, "cpu MHz\t\t: 800", 800},
        ClockCase{"malformed cpu MHz", std::nullopt, std::nullopt, "cpu MHz\t\t: 19x5.3", 0}));

TEST(CpuInfoFields, KeepTheFirstOccurrenceAndSkipLinesWithoutAColon) {
    const CpuInfoFields fields = ParseCpuInfoFields(
        "Processor\t: ARMv7 Processor rev 4 (v7l)\nprocessor\t: 0\nno colon here\n\nprocessor\t: 1\n"
        "CPU architecture: 7\nFeatures\t: swp half thumb \n");
    EXPECT_EQ(fields.at("processor"), "0");
    EXPECT_EQ(fields.at("Processor"), "ARMv7 Processor rev 4 (v7l)");
    EXPECT_EQ(fields.at("CPU architecture"), "7");
    EXPECT_EQ(fields.at("Features"), "swp half thumb");
    EXPECT_FALSE(fields.contains("no colon here"));
}

}  // namespace
}  // namespace kelvoran::linux_layer
