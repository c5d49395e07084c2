#include "processor/cpuinfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "linux/temp_folder.h"
#include "processor/processor_facts.h"

namespace kelvoran::linux_layer {
namespace {

using testing::TempFolder;

std::string FixturePath(const std::string& folder, const std::string& file) {
    return std::string(KELVORAN_FIXTURES) + "/cpu/" + folder + "/" + file;
}

struct CapturedMachine {
    const char* folder;
    const char* name;
    const char* identifier;
    const char* vendor;
    std::uint32_t megahertz;
};

class CapturedMachines : public ::testing::TestWithParam<CapturedMachine> {};

TEST_P(CapturedMachines, GiveTheFactsOfProcessorZero) {
    const CapturedMachine& machine = GetParam();
    const std::string cpuinfo = FixturePath(machine.folder, "cpuinfo");
    const std::string cpufreq = FixturePath(machine.folder, "cpu0-cpufreq-");
    // Read as the layer reads /proc/cpuinfo, and in pieces small enough to
    // end inside processor 0's lines.
    for (const std::size_t chunk : {std::size_t{0}, std::size_t{64}, std::size_t{7}}) {
        SCOPED_TRACE("reads of " + std::to_string(chunk));
        ProcessorSources sources{cpuinfo.c_str(), cpufreq.c_str()};
        if (chunk != 0) {
            sources.firstRead = sources.laterReads = chunk;
        }
        const ProcessorFacts read = ReadProcessorFacts(sources);
        EXPECT_EQ(read.name, machine.name);
        EXPECT_EQ(read.identifier, machine.identifier);
        EXPECT_EQ(read.vendor, machine.vendor);
        EXPECT_EQ(read.megahertz, machine.megahertz);
        EXPECT_GT(read.logicalProcessors.value_or(0), 0u) << "this machine's online processors";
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

// Where parsing stops: once every value is given (the 96-processor file is
// 133 KB; its flags line runs past the first read, and its 64-bit token is
// found in the part read), at the end of processor 0's record (arm64, whose
// records have no name), or at the end of the values 32-bit Arm prints
// after the last record.
TEST(CpuInfoReading, StopsOnceProcessorZeroIsDescribed) {
    struct Case {
        const char* folder;
        std::size_t parsed;
        std::size_t read;  // with the layer's own reads
    };
    const Case cases[] = {
        {"x86_64-epyc_7451", 333, 1024},       // to the flags line, "lm" found in its part read
        {"x86_64-64cpu-linux6.2", 344, 1024},  // the same
        {"arm-A510-A710-A715-X3", 352, 1024},  // cpu0's record and its blank line
        {"armv7", 290, 384},                   // through "CPU revision : 4" and the blank line
        {"rv64-visionfive2", 240, 960},        // cpu0's record
    };
    for (const Case& c : cases) {
        const std::string cpuinfo = FixturePath(c.folder, "cpuinfo");
        ProcessorSources sources{cpuinfo.c_str()};
        const CpuInfoReading reading = MeasureCpuInfoReading(sources);
        EXPECT_EQ(reading.parsed, c.parsed) << c.folder;
        EXPECT_EQ(reading.read, c.read) << c.folder;
        sources.firstRead = sources.laterReads = 64;
        EXPECT_EQ(MeasureCpuInfoReading(sources).parsed, c.parsed) << c.folder << " in reads of 64";
    }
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

// Whatever the pieces the text arrives in, the description is the one of
// the whole text: a line or a flag cut in two by a read is taken whole.
TEST(CpuInfoScan, DescribesAlikeWhereverTheReadsEnd) {
    struct Case {
        std::string text;
        const char* identifier;
    };
    const Case cases[] = {
        {std::string(kXeonBlock) + "flags\t\t: fpu vme lm constant_tsc\n\n", "Intel64 Family 6 Model 85 Stepping 4"},
        {std::string(kXeonBlock) + "flags\t\t: fpu vme pae lmx\n\n", "x86 Family 6 Model 85 Stepping 4"},
        {std::string(kXeonBlock) + "flags\t\t: fpu vme pae lm", "Intel64 Family 6 Model 85 Stepping 4"},
        {std::string(kXeonBlock) + "flags\t\t: fpu vme pae xlm\nprocessor\t: 1\nflags\t\t: lm\n",
         "x86 Family 6 Model 85 Stepping 4"},
    };
    for (const Case& c : cases) {
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
            CpuInfoScan scan;
            if (!scan.Take(std::string_view(c.text).substr(0, cut)) && !scan.Take(c.text)) {
                scan.Finish(c.text);
            }
            const ProcessorDescription description = DescribeProcessor(c.text, scan);
            ASSERT_EQ(description.identifier, c.identifier) << "cut at " << cut << " of\n" << c.text;
            ASSERT_EQ(description.name, "Intel(R) Xeon(R) Processor @ 2.00GHz") << "cut at " << cut;
        }
    }
}

// Each value the text does not give is missing, never empty, and the others
// are still given; the clock alone reads 0 when no source gives it.
TEST(CpuInfoReading, AValueTheFileDoesNotGiveIsMissing) {
    struct Case {
        const char* what;
        std::string cpuinfo;
        std::optional<std::string> name;
        std::optional<std::string> identifier;
        std::optional<std::string> vendor;
    };
    const std::string midr = "CPU implementer\t: 0x41\nCPU architecture: 8\nCPU variant\t: 0x1\nCPU revision\t: 1\n";
    const Case cases[] = {
        {"an empty file", "", std::nullopt, std::nullopt, std::nullopt},
        {"a record with no values", "processor\t: 0\n\nprocessor\t: 1\n", std::nullopt, std::nullopt, std::nullopt},
        {"x86 without a model name",
         "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 85\n"
         "stepping\t: 4\nmodel name\t:\n\nprocessor\t: 1\nmodel name\t: Later\n",
         std::nullopt, "x86 Family 6 Model 85 Stepping 4", "GenuineIntel"},
        {"x86 without a stepping",
         "processor\t: 0\nvendor_id\t: AuthenticAMD\ncpu family\t: 23\nmodel\t\t: 1\nmodel name\t: AMD EPYC\n",
         "AMD EPYC", std::nullopt, "AuthenticAMD"},
        {"Arm without its part", "processor\t: 0\n" + midr + "\n", std::nullopt, std::nullopt, "ARM"},
        {"RISC-V without its vendor", "processor\t: 0\nisa\t\t: rv64imac\n\n", "rv64imac", "RISC-V (64-bit)",
         std::nullopt},
        {"an unknown layout without a name", "processor\t: 0\nBogoMIPS\t: 38.40\n", std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        TempFolder files;
        const std::string cpuinfo = files.Write("cpuinfo", c.cpuinfo);
        const std::string cpufreq = files.Path("cpufreq-");
        const ProcessorFacts read = ReadProcessorFacts({cpuinfo.c_str(), cpufreq.c_str()});
        EXPECT_EQ(read.name, c.name) << c.what;
        EXPECT_EQ(read.identifier, c.identifier) << c.what;
        EXPECT_EQ(read.vendor, c.vendor) << c.what;
        EXPECT_EQ(read.megahertz, 0u) << c.what;
        EXPECT_TRUE(read.logicalProcessors) << c.what;
    }
}

// A cpuinfo that cannot be opened or read gives none of its values; the
// clock and the count, which come from elsewhere, are still given.
TEST(CpuInfoReading, AFileThatCannotBeReadGivesNoneOfItsValues) {
    TempFolder files;
    const std::string cpufreq = FixturePath("x86_64-dell_e4310", "cpu0-cpufreq-");
    std::vector<std::string> unreadable = {files.Path("cpuinfo"), files.Path("")};  // missing; a folder
    if (geteuid() != 0) {  // root reads a file of mode 000 all the same
        unreadable.push_back(files.Write("locked", kXeonBlock));
        EXPECT_EQ(chmod(unreadable.back().c_str(), 0), 0);
    }
    for (const std::string& cpuinfo : unreadable) {
        const ProcessorFacts read = ReadProcessorFacts({cpuinfo.c_str(), cpufreq.c_str()});
        EXPECT_FALSE(read.name) << cpuinfo;
        EXPECT_FALSE(read.identifier) << cpuinfo;
        EXPECT_FALSE(read.vendor) << cpuinfo;
        EXPECT_EQ(read.megahertz, 2667u) << cpuinfo;
        EXPECT_TRUE(read.logicalProcessors) << cpuinfo;
    }
}

// The name is given whole, however long: the record decides what fits its
// field.
TEST(CpuInfoReading, GivesANameLongerThanTheRecordsFieldWhole) {
    TempFolder files;
    const std::string name(kProcessorNameBytes + 10, 'N');
    const std::string cpuinfo = files.Write(
        "cpuinfo", "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 85\nmodel name\t: " + name +
                       "\nstepping\t: 4\ncpu MHz\t\t: 1995.312\nflags\t\t: lm\n\n");
    const std::string cpufreq = files.Path("cpufreq-");
    const ProcessorFacts read = ReadProcessorFacts({cpuinfo.c_str(), cpufreq.c_str()});
    EXPECT_EQ(read.name, name);
    EXPECT_EQ(read.identifier, "Intel64 Family 6 Model 85 Stepping 4");
    EXPECT_EQ(read.megahertz, 1995u);
}

struct ClockCase {
    const char* what;
    std::optional<std::string> baseFrequency;
    std::optional<std::string> maxFrequency;
    const char* cpuMhzLine;
    std::uint32_t expected;
};

class ClockRate : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockRate, PrefersBaseThenMaximumThenRoundedCpuMhz) {
    const ClockCase& c = GetParam();
    TempFolder files;
    const std::string block(kXeonBlock);
    const std::string cpuinfo = files.Write("cpuinfo", block.substr(0, block.find("cpu MHz")) + c.cpuMhzLine +
                                                           "\n\nprocessor\t: 1\ncpu MHz\t\t: 3000.000\n");
    if (c.baseFrequency) {
        files.Write("cpufreq-base_frequency", *c.baseFrequency);
    }
    if (c.maxFrequency) {
        files.Write("cpufreq-cpuinfo_max_freq", *c.maxFrequency);
    }
    const std::string cpufreq = files.Path("cpufreq-");
    EXPECT_EQ(ReadProcessorFacts({cpuinfo.c_str(), cpufreq.c_str()}).megahertz, c.expected) << c.what;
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

TEST(CpuInfoScan, KeepsTheFirstOccurrenceAndSkipsLinesWithoutAColon) {
    const std::string text =
        "Processor\t: ARMv7 Processor rev 4 (v7l)\nprocessor\t: 0\nno colon here\n\nprocessor\t: 1\n"
        "CPU architecture: 7\nFeatures\t: swp half thumb \nCPU architecture: 8\n";
    const CpuInfoScan scan = ScanCpuInfo(text);
    EXPECT_EQ(scan.Value(text, CpuInfoKey::kProcessor), "0");
    EXPECT_EQ(scan.Value(text, CpuInfoKey::kArmName), "ARMv7 Processor rev 4 (v7l)");
    EXPECT_EQ(scan.Value(text, CpuInfoKey::kArchitecture), "7");
    EXPECT_EQ(scan.Value(text, CpuInfoKey::kFeatures), "swp half thumb");
    EXPECT_EQ(scan.Wide(), false);
}

}  // namespace
}  // namespace kelvoran::linux_layer
