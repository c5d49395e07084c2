/*
 * Finds the fields that describe a processor in cpuinfo text and words them as a name, an
 * identifier, a vendor and a clock rate. CpuInfoScan takes the text as it grows: Take parses the
 * complete lines, peeks into an unfinished one and says when enough is known, and Finish handles a
 * last line without a newline. The scan keeps offsets rather than copies, so Value and
 * DescribeProcessor need the same text again. Which keys have been given decides the architecture,
 * and that decides both when reading may stop and which Describe function words the result.
 */
#include "processor/cpuinfo.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <initializer_list>
#include <span>
#include <utility>

namespace kelvoran::linux_layer {

namespace {

using Key = CpuInfoKey;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// By hand: find_first_not_of searches its set once for every character.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The position in kCpuInfoKeyNames is the enum value, so the names must stay in the order of
// CpuInfoKey. The match is exact, case included.
std::optional<Key> KeyNamed(std::string_view name) {
    const auto found = std::find(kCpuInfoKeyNames.begin(), kCpuInfoKeyNames.end(), name);
    if (found == kCpuInfoKeyNames.end()) {
        return std::nullopt;
    }
    return static_cast<Key>(found - kCpuInfoKeyNames.begin());
}

// The list whose token marks a 64-bit processor: "lm" (long mode) among
// x86's flags; "asimd" among Arm's features, which only the 64-bit
// instruction set lists (a 32-bit kernel calls the same unit "neon", even
// on an ARMv8 core).
std::string_view WideTokenOf(Key key) {
    switch (key) {
    case Key::kFlags:
        return "lm";
    case Key::kFeatures:
        return "asimd";
    default:
        return {};
    }
}

// Key names are short; a line whose colon is further in names none of them.
constexpr std::size_t kLongestKeyLine = 32;

enum class Architecture { kArm, kRiscV, kX86, kOther };

// Judged by the keys given so far, so the answer can change during a scan: an x86 record counts as
// kOther until both its vendor and its family have been read.
Architecture ArchitectureOf(const CpuInfoScan& scan) {
    if (scan.Given(Key::kImplementer)) {
        return Architecture::kArm;
    }
    if (scan.Given(Key::kIsa) || scan.Given(Key::kVendorCode)) {
        return Architecture::kRiscV;
    }
    if (scan.Given(Key::kVendorId) && scan.Given(Key::kCpuFamily)) {
        return Architecture::kX86;
    }
    return Architecture::kOther;
}

// What each architecture's description reads. Reading stops once every key
// it reads is given, or at the end of a record once the keys it cannot do
// without are: a key still missing then is in no record. An architecture
// not known here is read to the file's end.
struct ArchitectureKeys {
    // The keys that must be given before the end of a record may stop the scan; each list is a
    // part of `all`.
    std::span<const Key> needed;
    std::span<const Key> all;
    bool readsWideToken;
};

constexpr Key kX86Needed[] = {Key::kVendorId, Key::kCpuFamily, Key::kModel, Key::kStepping};
constexpr Key kX86All[] = {Key::kVendorId, Key::kCpuFamily, Key::kModel, Key::kStepping, Key::kModelName, Key::kCpuMhz};
constexpr Key kArmNeeded[] = {Key::kImplementer, Key::kArchitecture, Key::kVariant, Key::kPart, Key::kRevision};
constexpr Key kArmAll[] = {Key::kImplementer, Key::kArchitecture, Key::kVariant,
                           Key::kPart,        Key::kRevision,     Key::kModelName};
constexpr Key kRiscVAll[] = {Key::kIsa, Key::kArchitectureId, Key::kImplementationId, Key::kVendorCode,
                             Key::kModelName};

ArchitectureKeys KeysOf(Architecture architecture) {
    switch (architecture) {
    case Architecture::kX86:
        return {kX86Needed, kX86All, true};
    case Architecture::kArm:
        return {kArmNeeded, kArmAll, true};
    case Architecture::kRiscV:
        // With nothing needed, the first record end after the architecture is recognised stops the
        // scan, whichever of the other keys are given.
        return {{}, kRiscVAll, false};
    case Architecture::kOther:
        break;
    }
    return {{}, {}, false};
}

}  // namespace

// Decides whether reading may stop. An x86 record without a clock line, for example, fails the
// first test, but passes at the blank line that ends it, because the clock is in kX86All and not
// in kX86Needed.
bool CpuInfoScan::Described(bool atRecordEnd) const {
    const Architecture architecture = ArchitectureOf(*this);
    if (architecture == Architecture::kOther) {
        return false;
    }
    const ArchitectureKeys keys = KeysOf(architecture);
    const auto given = [this](Key key) { return Given(key); };
    if (std::all_of(keys.all.begin(), keys.all.end(), given) && (!keys.readsWideToken || wide_)) {
        return true;
    }
    return atRecordEnd && std::all_of(keys.needed.begin(), keys.needed.end(), given);
}

// Looks at the list's tokens from wideFrom_ up to `end`; in a line not yet
// complete, the last token may go on in the next piece and waits for it.
void CpuInfoScan::ScanWideToken(std::string_view text, std::size_t end, bool lineComplete) {
    std::size_t at = wideFrom_;
    while (at < end) {
        while (at < end && IsBlank(text[at])) {
            ++at;
        }
        std::size_t tokenEnd = at;
        while (tokenEnd < end && !IsBlank(text[tokenEnd])) {
            ++tokenEnd;
        }
        // Leaving `at` on the start of the cut token makes the next call read it whole: a piece
        // that ends in "l" may go on as "lm", and one that ends in "lm" may go on as a longer
        // name.
        if (tokenEnd == end && !lineComplete) {
            break;
        }
        // Compares whole tokens, so "lahf_lm" is not taken for "lm".
        if (tokenEnd > at && text.substr(at, tokenEnd - at) == wideToken_) {
            wide_ = true;
            return;
        }
        at = tokenEnd;
    }
    wideFrom_ = at;
    if (lineComplete) {
        wide_ = false;
    }
}

// Takes the line [start, end) of `text`, without its newline. The offsets count from the start of
// the whole text, because the stored spans do too.
void CpuInfoScan::ParseLine(std::string_view text, std::size_t start, std::size_t end) {
    const std::string_view line = text.substr(start, end - start);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) {
        // Blank lines before the first processor key end no record; without this check, a block
        // ahead of the records could stop the scan too early.
        if (inRecord_ && Trimmed(line).empty()) {
            done_ = Described(true);
        }
        return;
    }
    // The first colon divides key and value, so a value may hold colons of its own.
    const auto key = KeyNamed(Trimmed(line.substr(0, colon)));
    if (!key) {
        return;
    }
    if (*key == Key::kProcessor) {
        inRecord_ = true;
    }
    const std::size_t valueStart = start + colon + 1;
    if (!wide_ && !WideTokenOf(*key).empty()) {
        // If PeekPartialLine has begun this line, wideFrom_ already points past the tokens it has
        // checked, and the search goes on from there.
        if (wideLine_ != start) {
            wideToken_ = WideTokenOf(*key);
            wideFrom_ = valueStart;
        }
        ScanWideToken(text, end, true);
    }
    Span& span = values_[static_cast<std::size_t>(*key)];
    const std::string_view value = Trimmed(line.substr(colon + 1));
    // The first value that is not blank wins, so later records do not replace it. Offsets stay
    // valid when the text moves to a larger buffer. For a recognised key in a text that begins
    // "model : 85", the span is offset 8, length 2.
    if (!span.given && !value.empty()) {
        span = {static_cast<std::uint32_t>(value.data() - text.data()), static_cast<std::uint32_t>(value.size()), true};
    }
    done_ = Described(false);
}

// The flags line of an x86 record runs past the first read; its 64-bit
// token is early in it, so the line's tokens are looked at as they come.
void CpuInfoScan::PeekPartialLine(std::string_view text) {
    if (wide_) {
        return;
    }
    if (wideLine_ != next_) {
        // If the colon has not arrived yet, nothing is recorded and the next piece is tried again
        // from the start of the line.
        const std::string_view head = text.substr(next_, kLongestKeyLine);
        const auto colon = head.find(':');
        const auto key = colon == std::string_view::npos ? std::nullopt : KeyNamed(Trimmed(head.substr(0, colon)));
        if (!key || WideTokenOf(*key).empty()) {
            return;
        }
        wideLine_ = next_;
        wideToken_ = WideTokenOf(*key);
        wideFrom_ = next_ + colon + 1;
    }
    ScanWideToken(text, text.size(), false);
    // The token may have been the last thing missing, in which case the rest of the line need not
    // be read at all.
    done_ = Described(false);
}

// Each call must pass the earlier text again with more appended, since next_ and searchFrom_ are
// offsets into it. Returns true once no more text is needed.
bool CpuInfoScan::Take(std::string_view text) {
    while (!done_) {
        const auto newline = text.find('\n', searchFrom_);
        if (newline == std::string_view::npos) {
            // The unfinished line holds no newline so far, so the next call searches just what is
            // new.
            searchFrom_ = text.size();
            PeekPartialLine(text);
            break;
        }
        ParseLine(text, next_, newline);
        next_ = newline + 1;
        searchFrom_ = next_;
    }
    return done_;
}

// To be called after the last Take, when no more text will come. Moving next_ to the end makes a
// second call do nothing.
void CpuInfoScan::Finish(std::string_view text) {
    if (!done_ && next_ < text.size()) {
        ParseLine(text, next_, text.size());
        next_ = text.size();
    }
}

// The view points into `text`, which must begin with the scanned content and outlive the result.
std::optional<std::string_view> CpuInfoScan::Value(std::string_view text, Key key) const {
    const Span& span = values_[static_cast<std::size_t>(key)];
    if (!span.given) {
        return std::nullopt;
    }
    return text.substr(span.offset, span.length);
}

CpuInfoScan ScanCpuInfo(std::string_view text) {
    CpuInfoScan scan;
    if (!scan.Take(text)) {
        scan.Finish(text);
    }
    return scan;
}

namespace {

// The whole text must be a number: empty text, trailing characters such as in "12a", and values
// beyond 64 bits give none. The prefix is removed first because from_chars does not accept it.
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
    // "0xd46" becomes "D46", and leading zeros are lost. Text that is no hexadecimal number is
    // returned unchanged.
    const auto value = ParseNumber(text, 16);
    if (!value) {
        return std::string(text);
    }
    // Sixteen digits hold any 64-bit value; to_chars writes no terminator, so the string is built
    // from the end pointer.
    char digits[17];
    const auto end = std::to_chars(digits, digits + sizeof(digits), *value, 16).ptr;
    std::transform(digits, end, digits, [](char c) { return static_cast<char>(std::toupper(c)); });
    return std::string(digits, end);
}

std::string DecimalOf(std::string_view text) {
    // Accepts both notations: "0x3" gives "3" and "1" gives "1". Anything else is passed on as it
    // stands.
    const auto value = ParseNumber(text, text.starts_with("0x") ? 16 : 10);
    return value ? std::to_string(*value) : std::string(text);
}

// The values of one scanned text.
class Fields {
public:
    Fields(std::string_view text, const CpuInfoScan& scan) : text_(text), scan_(scan) {}

    std::optional<std::string_view> operator[](Key key) const { return scan_.Value(text_, key); }
    // An unknown width counts as not 64-bit.
    bool wide() const { return scan_.Wide().value_or(false); }

    // The first name the kernel gives, under whichever key its architecture
    // uses.
    std::optional<std::string_view> FirstOf(std::initializer_list<Key> keys) const {
        for (const Key key : keys) {
            if (const auto value = (*this)[key]) {
                return value;
            }
        }
        return std::nullopt;
    }

private:
    // Neither the text nor the scan is owned; both must outlive this object.
    std::string_view text_;
    const CpuInfoScan& scan_;
};

// The parts in one string, made once at its full length.
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::size_t length = 0;
    for (const std::string_view part : parts) {
        length += part.size();
    }
    std::string joined;
    joined.reserve(length);
    for (const std::string_view part : parts) {
        joined += part;
    }
    return joined;
}

std::optional<std::string> Copy(std::optional<std::string_view> value) {
    return value ? std::optional<std::string>(std::in_place, *value) : std::nullopt;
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
        // An empty optional equals no number, so a code that cannot be parsed reaches the fallback
        // below, as an unlisted one does.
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

ProcessorDescription DescribeX86(const Fields& fields) {
    ProcessorDescription description{Copy(fields[Key::kModelName]), std::nullopt, Copy(fields[Key::kVendorId]),
                                     std::nullopt};
    const auto family = fields[Key::kCpuFamily];
    const auto model = fields[Key::kModel];
    const auto stepping = fields[Key::kStepping];
    // The identifier is all or nothing. Family 6, model 85 and stepping 7 without the 64-bit token
    // give "x86 Family 6 Model 85 Stepping 7".
    if (family && model && stepping) {
        // A processor that runs 64-bit code is named by its vendor's name
        // for that architecture.
        const std::string_view architecture =
            !fields.wide() ? "x86" : (fields[Key::kVendorId] == "GenuineIntel" ? "Intel64" : "AMD64");
        description.identifier =
            Joined({architecture, " Family ", *family, " Model ", *model, " Stepping ", *stepping});
    }
    return description;
}

ProcessorDescription DescribeArm(const Fields& fields) {
    ProcessorDescription description;
    const auto implementer = fields[Key::kImplementer];
    const auto part = fields[Key::kPart];
    if (implementer) {
        description.vendor = ArmImplementerName(*implementer);
    }
    description.name = Copy(fields.FirstOf({Key::kModelName, Key::kArmName}));
    // Without a name in the text, one is made of vendor and part: implementer 0x41 with part 0xd46
    // gives "ARM CPU part 0xd46".
    if (!description.name && description.vendor && part) {
        description.name = *description.vendor + " CPU part " + std::string(*part);
    }
    const auto architecture = fields[Key::kArchitecture];
    const auto variant = fields[Key::kVariant];
    const auto revision = fields[Key::kRevision];
    if (architecture && part && variant && revision) {
        // Architecture 8, part 0xd0c, variant 0x3 and revision 1 on a 64-bit processor give "ARMv8
        // (64-bit) Family 8 Model D0C Revision r3p1". The temporary strings live until the full
        // expression ends, so the views passed to Joined stay valid.
        description.identifier =
            Joined({"ARMv", *architecture, fields.wide() ? " (64-bit)" : "", " Family ", *architecture, " Model ",
                    HexDigits(*part), " Revision r", DecimalOf(*variant), "p", DecimalOf(*revision)});
    }
    return description;
}

ProcessorDescription DescribeRiscV(const Fields& fields) {
    ProcessorDescription description;
    description.name = Copy(fields.FirstOf({Key::kModelName, Key::kMicroarchitecture, Key::kIsa}));
    const auto isa = fields[Key::kIsa];
    // A missing ISA string counts as 64-bit; the optional parts below are appended just when
    // given.
    std::string identifier = isa && isa->starts_with("rv32") ? "RISC-V (32-bit)" : "RISC-V (64-bit)";
    if (const auto architectureId = fields[Key::kArchitectureId]) {
        identifier += " Architecture " + HexDigits(*architectureId);
    }
    if (const auto implementationId = fields[Key::kImplementationId]) {
        identifier += " Implementation " + HexDigits(*implementationId);
    }
    description.identifier = std::move(identifier);
    if (const auto vendorCode = fields[Key::kVendorCode]) {
        description.vendor = RiscVVendorName(*vendorCode);
    }
    return description;
}

// Other architectures name the processor under keys of their own ("cpu" on
// POWER); the identifier then repeats that name.
ProcessorDescription DescribeOther(const Fields& fields) {
    ProcessorDescription description;
    description.name = Copy(fields.FirstOf({Key::kModelName, Key::kArmName, Key::kCpu, Key::kMachine}));
    description.identifier = description.name;
    description.vendor = Copy(fields[Key::kVendorId]);
    return description;
}

}  // namespace

// `text` must be the text that `scan` was made from. The descriptions own their strings, so the
// text may go afterwards.
ProcessorDescription DescribeProcessor(std::string_view text, const CpuInfoScan& scan) {
    const Fields fields(text, scan);
    ProcessorDescription description;
    switch (ArchitectureOf(scan)) {
    case Architecture::kArm:
        description = DescribeArm(fields);
        break;
    case Architecture::kRiscV:
        description = DescribeRiscV(fields);
        break;
    case Architecture::kX86:
        description = DescribeX86(fields);
        break;
    case Architecture::kOther:
        description = DescribeOther(fields);
        break;
    }
    // Tried for every architecture, but the scan waits for this key just on x86; elsewhere it is
    // found if its line came before the scan stopped.
    if (const auto cpuMhz = fields[Key::kCpuMhz]) {
        description.megahertz = RoundedMegahertz(*cpuMhz);
    }
    return description;
}

std::optional<std::uint32_t> MegahertzFromKilohertz(std::string_view kilohertz) {
    // Reads the first line alone, so a trailing newline does no harm.
    const auto value = ParseNumber(Trimmed(kilohertz.substr(0, kilohertz.find('\n'))), 10);
    // The bound leaves room for rounding up: the result is at most 0xFFFFFFFF, and adding 500
    // cannot overflow. "2400500" gives 2401.
    if (!value || *value / 1000 >= 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>((*value + 500) / 1000);
}

std::optional<std::uint32_t> RoundedMegahertz(std::string_view megahertz) {
    megahertz = Trimmed(megahertz);
    const auto point = megahertz.find('.');
    const auto whole = ParseNumber(megahertz.substr(0, point), 10);
    if (!whole || *whole >= 0xFFFFFFFFull) {
        return std::nullopt;
    }
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : megahertz.substr(point + 1);
    // The fraction must be digits too, though "2400." with nothing after the point is accepted.
    if (!fraction.empty() && !ParseNumber(fraction, 10)) {
        return std::nullopt;
    }
    // The first decimal alone decides: "2893.437" gives 2893 and "2893.5" gives 2894.
    const bool roundUp = !fraction.empty() && fraction.front() >= '5';
    return static_cast<std::uint32_t>(*whole + (roundUp ? 1 : 0));
}

}  // namespace kelvoran::linux_layer
