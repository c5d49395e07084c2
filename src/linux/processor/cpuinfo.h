// Processor 0 as /proc/cpuinfo describes it: its name, identifier and
// vendor, in the forms Windows gives them. Pure functions of the text read;
// nothing here touches the system.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoran::linux_layer {

// The cpuinfo keys the descriptions read, each architecture's under its
// own names. Their texts are in kCpuInfoKeyNames, in this order.
enum class CpuInfoKey : std::uint8_t {
    kProcessor,  // "processor", the line that opens each record
    // x86
    kVendorId,
    kCpuFamily,
    kModel,
    kModelName,
    kStepping,
    kCpuMhz,
    kFlags,
    // Arm
    kImplementer,
    kArchitecture,
    kVariant,
    kPart,
    kRevision,
    kFeatures,
    kArmName,  // "Processor", the name line of older 32-bit kernels
    // RISC-V
    kIsa,
    kArchitectureId,
    kImplementationId,
    kVendorCode,
    kMicroarchitecture,
    // Others (POWER and the like)
    kCpu,
    kMachine,
    kCount
};

inline constexpr std::array<std::string_view, static_cast<std::size_t>(CpuInfoKey::kCount)> kCpuInfoKeyNames = {
    "processor",       "vendor_id",        "cpu family",  "model",    "model name",   "stepping", "cpu MHz",   "flags",
    "CPU implementer", "CPU architecture", "CPU variant", "CPU part", "CPU revision", "Features", "Processor", "isa",
    "marchid",         "mimpid",           "mvendorid",   "uarch",    "cpu",          "machine",
};
static_assert(!kCpuInfoKeyNames.back().empty(), "a name for every key");

// Processor 0's values, gathered from cpuinfo as it is read: the complete
// lines of each new piece are parsed once, when they arrive, and nothing
// already parsed is looked at again. The first occurrence of a key counts:
// on x86 that is processor 0's record, where every record repeats every
// key; on Arm and RISC-V it can be a line the kernel prints once, before
// the first record or after the last.
//
// A key with an empty value counts as not given. Values are kept as
// positions in the text, so the text may move as it grows.
class CpuInfoScan {
public:
    // Parses what `text` (everything read so far, from the file's start)
    // holds beyond the last call. True once processor 0 is described as
    // the whole file would describe it, so reading can stop.
    bool Take(std::string_view text);

    // At the end of the file: parses a last line left without its newline.
    void Finish(std::string_view text);

    // The value of a key, a view into `text`; none when no line gave it.
    std::optional<std::string_view> Value(std::string_view text, CpuInfoKey key) const;

    bool Given(CpuInfoKey key) const { return values_[static_cast<std::size_t>(key)].given; }

    // Whether processor 0's flags (x86: "lm") or features (Arm: "asimd")
    // mark a 64-bit processor; none when neither list was read.
    std::optional<bool> Wide() const { return wide_; }

    // The bytes parsed: up to the line at which reading could stop.
    std::size_t parsed() const { return next_; }

private:
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        bool given = false;
    };

    void ParseLine(std::string_view text, std::size_t start, std::size_t end);
    void ScanWideToken(std::string_view text, std::size_t end, bool lineComplete);
    void PeekPartialLine(std::string_view text);
    bool Described(bool atRecordEnd) const;

    std::array<Span, static_cast<std::size_t>(CpuInfoKey::kCount)> values_{};
    std::size_t next_ = 0;        // start of the first line not yet parsed
    std::size_t searchFrom_ = 0;  // where the search for its newline goes on
    // The flags or features line being read for its 64-bit token, and how
    // far its tokens have been looked at (a token's start).
    std::optional<std::size_t> wideLine_;
    std::size_t wideFrom_ = 0;
    std::string_view wideToken_;
    std::optional<bool> wide_;
    bool inRecord_ = false;
    bool done_ = false;
};

// A whole text scanned, as a reader that read it all would.
CpuInfoScan ScanCpuInfo(std::string_view text);

// Processor 0's name, identifier and vendor, and cpuinfo's own clock; a
// value the text does not give is none.
struct ProcessorDescription {
    std::optional<std::string> name;
    std::optional<std::string> identifier;
    std::optional<std::string> vendor;
    // "cpu MHz", for when the cpufreq files give no clock.
    std::optional<std::uint32_t> megahertz;
};

ProcessorDescription DescribeProcessor(std::string_view text, const CpuInfoScan& scan);

// A cpufreq figure in kHz ("2300000\n") in MHz, rounded to the nearest.
std::optional<std::uint32_t> MegahertzFromKilohertz(std::string_view kilohertz);

// cpuinfo's "cpu MHz" ("1995.312") rounded to the nearest MHz.
std::optional<std::uint32_t> RoundedMegahertz(std::string_view megahertz);

}  // namespace kelvoran::linux_layer
