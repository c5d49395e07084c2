#include "processor/cpuinfo.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <span>
#include <utility>

namespace kelvoran::linux_layer {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Field(const CpuInfoFields& fields, std::string_view key) {
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : std::string(found->second);
}

bool HasToken(std::string_view list, std::string_view token) {
    while (!list.empty()) {
        const auto end = list.find(' ');
        if (list.substr(0, end) == token) {
            return true;
        }
        if (end == std::string_view::npos) {
            break;
        }
        list.remove_prefix(end + 1);
    }
    return false;
}

std::optional<std::uint64_t> ParseNumber(std::string_view text, int base) {
    if (base == 16 && (text.starts_with("0x") || text.starts_with("0X"))) {
        text.remove_prefix(2);
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Hexadecimal fields ("0xd46") in the upper-case, unprefixed form Windows
// prints its model numbers in.
std::string HexDigits(std::string_view text) {
    const auto value = ParseNumber(text, 16);
    if (!value) {
        return std::string(text);
    }
    std::array<char, 17> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), *value, 16).ptr;
    std::string upper(digits.data(), end);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return std::toupper(c); });
    return upper;
}

std::string DecimalOf(std::string_view text) {
    const auto value = ParseNumber(text, text.starts_with("0x") ? 16 : 10);
    return value ? std::to_string(*value) : std::string(text);
}

// The first name the kernel gives the processor, under whichever key its
// architecture uses.
std::string FirstPresent(const CpuInfoFields& fields, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        std::string value = Field(fields, key);
        if (!value.empty()) {
            return value;
        }
    }
    return {};
}

// MIDR implementer codes, as the Arm architecture assigns them.
std::string ArmImplementerName(std::string_view code) {
    static constexpr std::pair<std::uint64_t, std::string_view> kImplementers[] = {
        {0x41, "ARM"},      {0x42, "Broadcom"},  {0x43, "Cavium"},  {0x44, "DEC"},
        {0x46, "Fujitsu"},  {0x48, "HiSilicon"}, {0x4e, "NVIDIA"},  {0x50, "APM"},
        {0x51, "Qualcomm"}, {0x53, "Samsung"},   {0x56, "Marvell"}, {0x61, "Apple"},
        {0x69, "Intel"},    {0x6d, "Microsoft"}, {0x70, "Phytium"}, {0xc0, "Ampere"},
    };
    const auto value = ParseNumber(code, 16);
    for (const auto& [number, name] : kImplementers) {
        if (value == number) {
            return std::string(name);
        }
    }
    return "CPU implementer " + std::string(code);
}

// JEDEC vendor codes of the RISC-V mvendorid register.
std::string RiscVVendorName(std::string_view code) {
    const auto value = ParseNumber(code, 16);
    if (value == 0x489) {
        return "SiFive";
    }
    if (value == 0x5b7) {
        return "T-Head";
    }
    return std::string(code);
}

ProcessorDescription DescribeX86(const CpuInfoFields& fields) {
    const std::string vendor = Field(fields, "vendor_id");
    // "lm" (long mode) marks a processor that runs 64-bit code; Windows
    // names those by their vendor's architecture name.
    std::string architecture = "x86";
    if (HasToken(Field(fields, "flags"), "lm")) {
        architecture = vendor == "GenuineIntel" ? "Intel64" : "AMD64";
    }
    return ProcessorDescription{
        Field(fields, "model name"),
        architecture + " Family " + Field(fields, "cpu family") + " Model " + Field(fields, "model") + " Stepping " +
            Field(fields, "stepping"),
        vendor,
    };
}

ProcessorDescription DescribeArm(const CpuInfoFields& fields) {
    const std::string vendor = ArmImplementerName(Field(fields, "CPU implementer"));
    const std::string architecture = Field(fields, "CPU architecture");
    const std::string part = HexDigits(Field(fields, "CPU part"));
    // Only the 64-bit instruction set lists "asimd"; a 32-bit kernel calls
    // the same unit "neon", even on an ARMv8 core.
    const bool wide = HasToken(Field(fields, "Features"), "asimd");
    std::string name = FirstPresent(fields, {"model name", "Processor"});
    if (name.empty()) {
        name = vendor + " CPU part " + Field(fields, "CPU part");
    }
    return ProcessorDescription{
        name,
        "ARMv" + architecture + (wide ? " (64-bit)" : "") + " Family " + architecture + " Model " + part +
            " Revision r" + DecimalOf(Field(fields, "CPU variant")) + "p" + DecimalOf(Field(fields, "CPU revision")),
        vendor,
    };
}

ProcessorDescription DescribeRiscV(const CpuInfoFields& fields) {
    const std::string isa = Field(fields, "isa");
    std::string identifier = isa.starts_with("rv32") ? "RISC-V (32-bit)" : "RISC-V (64-bit)";
    const std::string architectureId = Field(fields, "marchid");
    const std::string implementationId = Field(fields, "mimpid");
    if (!architectureId.empty()) {
        identifier += " Architecture " + HexDigits(architectureId);
    }
    if (!implementationId.empty()) {
        identifier += " Implementation " + HexDigits(implementationId);
    }
    const std::string vendorId = Field(fields, "mvendorid");
    return ProcessorDescription{
        FirstPresent(fields, {"model name", "uarch", "isa"}),
        identifier,
        vendorId.empty() ? std::string() : RiscVVendorName(vendorId),
    };
}

// Other architectures name the processor under keys of their own ("cpu" on
// POWER); the identifier then repeats that name.
ProcessorDescription DescribeOther(const CpuInfoFields& fields) {
    std::string name = FirstPresent(fields, {"model name", "Processor", "cpu", "machine"});
    return ProcessorDescription{name, name, Field(fields, "vendor_id")};
}

// cpufreq's base frequency is the rated clock, the nearest thing to what
// Windows stores; the maximum comes next; the clock cpuinfo saw at the
// moment of reading is the last resort.
DWORD ChooseMegahertz(const CpuInfoFields& fields, const CpuFrequencyFiles& frequency) {
    for (const auto& kilohertz : {frequency.baseFrequency, frequency.maxFrequency}) {
        if (kilohertz) {
            if (const auto megahertz = MegahertzFromKilohertz(*kilohertz)) {
                return *megahertz;
            }
        }
    }
    return RoundedMegahertz(Field(fields, "cpu MHz")).value_or(0);
}

enum class Architecture { Arm, RiscV, X86, Other };

Architecture ArchitectureOf(const CpuInfoFields& fields) {
    if (fields.contains("CPU implementer")) {
        return Architecture::Arm;
    }
    if (fields.contains("isa") || fields.contains("mvendorid")) {
        return Architecture::RiscV;
    }
    if (fields.contains("vendor_id") && fields.contains("cpu family")) {
        return Architecture::X86;
    }
    return Architecture::Other;
}

// The keys each description above reads; a group is present when one of its
// alternatives is (the names FirstPresent chooses among).
using KeyGroup = std::array<std::string_view, 4>;
constexpr KeyGroup kArmKeys[] = {
    {"CPU implementer"}, {"CPU architecture"},       {"CPU part"}, {"CPU variant"}, {"CPU revision"},
    {"Features"},        {"model name", "Processor"}};
constexpr KeyGroup kRiscVKeys[] = {{"isa"}, {"marchid"}, {"mimpid"}, {"mvendorid"}, {"model name", "uarch", "isa"}};
constexpr KeyGroup kX86Keys[] = {{"vendor_id"},  {"cpu family"}, {"model"},  {"stepping"},
                                 {"model name"}, {"flags"},      {"cpu MHz"}};
constexpr KeyGroup kOtherKeys[] = {{"model name", "Processor", "cpu", "machine"}, {"vendor_id"}, {"cpu MHz"}};

std::span<const KeyGroup> KeysDescribing(Architecture architecture) {
    switch (architecture) {
    case Architecture::Arm:
        return kArmKeys;
    case Architecture::RiscV:
        return kRiscVKeys;
    case Architecture::X86:
        return kX86Keys;
    case Architecture::Other:
        break;
    }
    return kOtherKeys;
}

bool HasKeysDescribing(const CpuInfoFields& fields) {
    const std::span<const KeyGroup> groups = KeysDescribing(ArchitectureOf(fields));
    return std::all_of(groups.begin(), groups.end(), [&](const KeyGroup& group) {
        return std::any_of(group.begin(), group.end(),
                           [&](std::string_view key) { return !key.empty() && fields.contains(key); });
    });
}

// Calls visit(line, offsetAfterLine) for each line until it returns true.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto end = text.find('\n', offset);
        const std::string_view line = text.substr(offset, end == std::string_view::npos ? end : end - offset);
        offset = end == std::string_view::npos ? text.size() : end + 1;
        if (visit(line, offset)) {
            return;
        }
    }
}

// Adds a "key : value" line to the fields, unless the key is there
// already; gives the line's key.
std::string_view AddField(std::string_view line, CpuInfoFields& fields) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) {
        return {};
    }
    const std::string_view key = Trimmed(line.substr(0, colon));
    // Every record repeats every key: look before making a node.
    if (!key.empty() && !fields.contains(key)) {
        fields.emplace(key, Trimmed(line.substr(colon + 1)));
    }
    return key;
}

// More than the keys of one record, so that the table never grows.
constexpr std::size_t kExpectedKeys = 64;

}  // namespace

CpuInfoFields ParseCpuInfoFields(std::string_view cpuinfo) {
    CpuInfoFields fields;
    fields.reserve(kExpectedKeys);
    ForEachLine(cpuinfo, [&](std::string_view line, std::size_t) {
        AddField(line, fields);
        return false;
    });
    return fields;
}

std::optional<DWORD> MegahertzFromKilohertz(std::string_view kilohertz) {
    const auto value = ParseNumber(Trimmed(kilohertz), 10);
    if (!value || *value / 1000 >= 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<DWORD>((*value + 500) / 1000);
}

std::optional<DWORD> RoundedMegahertz(std::string_view megahertz) {
    megahertz = Trimmed(megahertz);
    const auto point = megahertz.find('.');
    const auto whole = ParseNumber(megahertz.substr(0, point), 10);
    if (!whole || *whole >= 0xFFFFFFFFull) {
        return std::nullopt;
    }
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : megahertz.substr(point + 1);
    if (!fraction.empty() && !ParseNumber(fraction, 10)) {
        return std::nullopt;
    }
    const bool roundUp = !fraction.empty() && fraction.front() >= '5';
    return static_cast<DWORD>(*whole + (roundUp ? 1 : 0));
}

ProcessorDescription DescribeProcessor(std::string_view cpuinfo, const CpuFrequencyFiles& frequency) {
    const CpuInfoFields fields = ParseCpuInfoFields(cpuinfo);
    ProcessorDescription description;
    switch (ArchitectureOf(fields)) {
    case Architecture::Arm:
        description = DescribeArm(fields);
        break;
    case Architecture::RiscV:
        description = DescribeRiscV(fields);
        break;
    case Architecture::X86:
        description = DescribeX86(fields);
        break;
    case Architecture::Other:
        description = DescribeOther(fields);
        break;
    }
    description.megahertz = ChooseMegahertz(fields, frequency);
    return description;
}

std::string_view CompleteLines(std::string_view text) {
    const auto lastNewline = text.rfind('\n');
    return lastNewline == std::string_view::npos ? std::string_view() : text.substr(0, lastNewline + 1);
}

std::optional<std::size_t> ProcessorZeroExtent(std::string_view lines) {
    CpuInfoFields fields;
    fields.reserve(kExpectedKeys);
    bool inRecord = false;
    std::optional<std::size_t> extent;
    ForEachLine(lines, [&](std::string_view line, std::size_t after) {
        if (inRecord && Trimmed(line).empty() && HasKeysDescribing(fields)) {
            extent = after;
            return true;
        }
        inRecord = AddField(line, fields) == "processor" || inRecord;
        return false;
    });
    return extent;
}

}  // namespace kelvoran::linux_layer
