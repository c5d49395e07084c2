#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "double/scripted_system.h"
#include "records/machine/processor_record.h"
#include "support/guarded_record.h"
#include "support/record_layout.h"
#include "windows/api/owned.h"
#include "windows/facts/processor.h"

namespace kelvoran {
namespace {

using namespace windows_layer;

using namespace std::string_literals;
using testing::DwordValue;
using testing::FieldSpan;
using testing::Guarded;
using testing::Machine;
using testing::RawValue;
using testing::RegistryValue;
using testing::ScriptedSystem;
using testing::StringValue;
using Strings = std::vector<std::string>;

constexpr FieldSpan kName = testing::layout::processor::kName;
constexpr FieldSpan kNameWritable = testing::layout::processor::kNameWritable;
constexpr FieldSpan kNameFirstByte = testing::layout::processor::kNameFirstByte;
constexpr FieldSpan kIdentifier = testing::layout::processor::kIdentifier;
constexpr FieldSpan kVendor = testing::layout::processor::kVendor;
constexpr FieldSpan kSummary = testing::layout::processor::kSummary;

const std::string kStoredName = "Intel(R) Xeon(R) Processor @ 2.00GHz";
const std::string kStoredIdentifier = "x86 Family 6 Model 85 Stepping 4";
const std::string kStoredVendor = "GenuineIntel";

constexpr const char* kSingleCore = " MHz \xB5\xA5\xBA\xCB";
constexpr const char* kDualCore = " MHz \xCB\xAB\xBA\xCB";
constexpr const char* kMultiCore = " MHz \xB6\xE0\xBA\xCB";
constexpr const char* kProcessorError = "CPU\xD0\xC5\xCF\xA2\xB4\xED\xCE\xF3";

constexpr DWORD kRegDwordBigEndian = 5;
constexpr DWORD kRegQword = 11;

// The registry key a value was queried from, as the double recorded it.
std::string KeyQueriedFor(const ScriptedSystem& system, const std::string& valueName) {
    for (const std::string& call : system.callsOf("RegQueryValueExA")) {
        if (call.find(" \"" + valueName + "\" ") != std::string::npos) {
            return call.substr(0, call.find(' '));
        }
    }
    return "<never queried>";
}

// How far GetCPUInfo got before it stopped.
enum class Reached { kNothing, kNameCleared, kName, kIdentifierCleared, kVendorCleared };

struct StepCase {
    const char* name;
    void (*script)(Machine&);
    Reached reached;
    int keysClosed;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

void ExpectReached(const Guarded<ProcessorBuffer>& guarded, Reached reached) {
    switch (reached) {
    case Reached::kNothing:
        guarded.ExpectUntouched();
        return;
    case Reached::kNameCleared:
        EXPECT_EQ(guarded.bytes()[0], 0);
        guarded.ExpectChangedOnlyWithin({kNameFirstByte});
        return;
    case Reached::kName:
        EXPECT_EQ(guarded.Text(kName), kStoredName);
        guarded.ExpectChangedOnlyWithin({kNameWritable});
        return;
    case Reached::kIdentifierCleared:
        EXPECT_EQ(guarded.Text(kName), kStoredName);
        EXPECT_EQ(guarded.bytes()[kIdentifier.offset], 0);
        guarded.ExpectChangedOnlyWithin({kNameWritable, kIdentifier});
        return;
    case Reached::kVendorCleared:
        EXPECT_EQ(guarded.Text(kName), kStoredName);
        EXPECT_EQ(guarded.Text(kIdentifier), kStoredIdentifier);
        EXPECT_EQ(guarded.bytes()[kVendor.offset], 0);
        guarded.ExpectChangedOnlyWithin({kNameWritable, kIdentifier, kVendor});
        return;
    }
}

class ProcessorStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ProcessorStepTest, StopsAtTheFailedStepAndClosesKeyBThenKeyA) {
    const StepCase& c = GetParam();
    Machine machine;
    c.script(machine);
    Guarded<ProcessorBuffer> guarded;
    ScriptedSystem system(machine);

    GetCPUInfo(WindowsOn(system).self(), guarded.record());

    ExpectReached(guarded, c.reached);
    const std::string keyA = KeyQueriedFor(system, "ProcessorNameString");
    const std::string keyB = KeyQueriedFor(system, "~MHz");
    const Strings closes = system.callsOf("RegCloseKey");
    switch (c.keysClosed) {
    case 0:
        EXPECT_TRUE(closes.empty());
        break;
    case 1:
        EXPECT_EQ(closes, Strings{keyA});
        break;
    default:
        EXPECT_EQ(closes, (Strings{keyB, keyA}));
        EXPECT_NE(keyA, keyB);
        break;
    }
}

template <const char* Value>
void Erase(Machine& machine) {
    machine.processorValues.erase(Value);
}

constexpr char kNameValue[] = "ProcessorNameString";
constexpr char kClockValue[] = "~MHz";
constexpr char kIdentifierValue[] = "Identifier";
constexpr char kVendorValue[] = "VendorIdentifier";

INSTANTIATE_TEST_SUITE_P(
    Steps, ProcessorStepTest,
    ::testing::Values(
        StepCase{"KeyDoesNotOpen", [](Machine& m) { m.processorKeyExists = false; }, Reached::kNothing, 0},
        StepCase{"NameMissing", Erase<kNameValue>, Reached::kNameCleared, 1},
        StepCase{"NameOf51Bytes",
                 [](Machine& m) { m.processorValues["ProcessorNameString"] = StringValue(std::string(50, 'N')); },
                 Reached::kNameCleared, 1},
        StepCase{"SecondOpenRefused", [](Machine& m) { m.processorKeyOpenExFails = true; }, Reached::kName, 1},
        StepCase{"ClockMissing", Erase<kClockValue>, Reached::kName, 2},
        StepCase{"ClockStoredAsString", [](Machine& m) { m.processorValues["~MHz"] = StringValue("1995"); },
                 Reached::kName, 2},
        StepCase{"ClockOfDwordSizeButBinary",
                 [](Machine& m) { m.processorValues["~MHz"] = RawValue(REG_BINARY, "\xCB\x07\0\0"s); }, Reached::kName,
                 2},
        StepCase{"IdentifierMissing", Erase<kIdentifierValue>, Reached::kIdentifierCleared, 2},
        StepCase{"IdentifierUnterminated",
                 [](Machine& m) { m.processorValues["Identifier"] = RawValue(REG_SZ, "x86 Family 6"); },
                 Reached::kIdentifierCleared, 2},
        StepCase{"IdentifierOfWrongType",
                 [](Machine& m) { m.processorValues["Identifier"] = RawValue(REG_BINARY, "x86\0"s); },
                 Reached::kIdentifierCleared, 2},
        StepCase{"IdentifierLongerThanItsField",
                 [](Machine& m) { m.processorValues["Identifier"] = StringValue(std::string(128, 'i')); },
                 Reached::kIdentifierCleared, 2},
        StepCase{"VendorMissing", Erase<kVendorValue>, Reached::kVendorCleared, 2},
        StepCase{"VendorUnterminated",
                 [](Machine& m) { m.processorValues["VendorIdentifier"] = RawValue(REG_SZ, "GenuineIntel"); },
                 Reached::kVendorCleared, 2},
        StepCase{"VendorOfWrongType", [](Machine& m) { m.processorValues["VendorIdentifier"] = DwordValue(7); },
                 Reached::kVendorCleared, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessorRecord, FillsAllFourFieldsWhenEveryReadSucceeds) {
    Guarded<ProcessorBuffer> guarded;
    ScriptedSystem system;  // four processors at 1995 MHz

    GetCPUInfo(WindowsOn(system).self(), guarded.record());

    EXPECT_EQ(guarded.Text(kName), kStoredName);
    EXPECT_EQ(guarded.Text(kIdentifier), kStoredIdentifier);
    EXPECT_EQ(guarded.Text(kVendor), kStoredVendor);
    EXPECT_EQ(guarded.Text(kSummary), "1995"s + kDualCore);
    guarded.ExpectChangedOnlyWithin({kNameWritable, kIdentifier, kVendor, kSummary});

    ASSERT_FALSE(system.callsOf("RegOpenKeyA").empty());
    EXPECT_EQ(system.callsOf("RegOpenKeyA")[0],
              "HKEY_LOCAL_MACHINE \"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\"");
    EXPECT_EQ(
        system.callsOf("RegOpenKeyExA"),
        Strings{"HKEY_LOCAL_MACHINE \"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\" options=0 access=0x20019"});
    const Strings queries = system.callsOf("RegQueryValueExA");
    ASSERT_FALSE(queries.empty());
    EXPECT_NE(queries[0].find("\"ProcessorNameString\" size=50"), std::string::npos) << queries[0];
    EXPECT_EQ(system.callsOf("RegCloseKey"),
              (Strings{KeyQueriedFor(system, "~MHz"), KeyQueriedFor(system, "ProcessorNameString")}));
    // The processor count is asked for only after both keys are closed.
    EXPECT_EQ(system.operations().back(), "GetSystemInfo");
}

struct VendorWidthCase {
    const char* name;
    std::size_t bytesWithTerminator;
    bool readWhole;
};

void PrintTo(const VendorWidthCase& c, std::ostream* out) { *out << c.name; }

class VendorWidthTest : public ::testing::TestWithParam<VendorWidthCase> {};

// The vendor field is 256 bytes wide: a value up to that size, its
// terminator included, is read whole; one byte more empties the field and
// ends the call before the summary.
TEST_P(VendorWidthTest, AVendorUpToTheFieldIsReadWholeAndOneByteMoreStopsTheCall) {
    const VendorWidthCase& c = GetParam();
    const std::string vendor(c.bytesWithTerminator - 1, 'v');
    Machine machine;
    machine.processorValues["VendorIdentifier"] = StringValue(vendor);
    Guarded<ProcessorBuffer> guarded;
    ScriptedSystem system(machine);

    GetCPUInfo(WindowsOn(system).self(), guarded.record());

    EXPECT_EQ(guarded.Text(kIdentifier), kStoredIdentifier);
    if (c.readWhole) {
        EXPECT_EQ(guarded.Text(kVendor), vendor);
        EXPECT_EQ(guarded.Text(kSummary), "1995"s + kDualCore);
        guarded.ExpectChangedOnlyWithin({kNameWritable, kIdentifier, kVendor, kSummary});
    } else {
        EXPECT_EQ(guarded.bytes()[kVendor.offset], 0);
        guarded.ExpectChangedOnlyWithin({kNameWritable, kIdentifier, kVendor});
        EXPECT_EQ(system.operations().back(), "RegCloseKey") << "the processor count is never asked for";
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, VendorWidthTest,
                         ::testing::Values(VendorWidthCase{"TwoHundredBytes", 200, true},
                                           VendorWidthCase{"ExactlyTheField", 256, true},
                                           VendorWidthCase{"OneByteOver", 257, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same path opened twice answering differently shows which open each
// value is read through: the name through the first, the rest through the
// second.
TEST(ProcessorRecord, ReadsTheNameThroughKeyAAndTheOtherValuesThroughKeyB) {
    Machine machine;
    machine.processors = 1;
    machine.processorValues = {
        {"ProcessorNameString", StringValue("name via A")},
        {"~MHz", DwordValue(1111)},
        {"Identifier", StringValue("identifier via A")},
        {"VendorIdentifier", StringValue("vendor via A")},
    };
    machine.processorValuesOpenedEx = {{
        {"ProcessorNameString", StringValue("name via B")},
        {"~MHz", DwordValue(2222)},
        {"Identifier", StringValue("identifier via B")},
        {"VendorIdentifier", StringValue("vendor via B")},
    }};
    Guarded<ProcessorBuffer> guarded;
    ScriptedSystem system(machine);

    GetCPUInfo(WindowsOn(system).self(), guarded.record());

    EXPECT_EQ(guarded.Text(kName), "name via A");
    EXPECT_EQ(guarded.Text(kIdentifier), "identifier via B");
    EXPECT_EQ(guarded.Text(kVendor), "vendor via B");
    EXPECT_EQ(guarded.Text(kSummary), "2222"s + kSingleCore);
}

struct NameCase {
    const char* name;
    RegistryValue stored;
    std::string read;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class ProcessorNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProcessorNameTest, ReadsTheNameTerminatedWithinItsFirstFiftyBytes) {
    Machine machine;
    machine.processorValues["ProcessorNameString"] = GetParam().stored;
    Guarded<ProcessorBuffer> guarded;
    ScriptedSystem system(machine);

    GetCPUInfo(WindowsOn(system).self(), guarded.record());

    EXPECT_EQ(guarded.Text(kName), GetParam().read);
    EXPECT_EQ(guarded.Text(kSummary), "1995"s + kDualCore) << "the call goes on after the name";
    guarded.ExpectChangedOnlyWithin({kNameWritable, kIdentifier, kVendor, kSummary});
}

INSTANTIATE_TEST_SUITE_P(
    Values, ProcessorNameTest,
    ::testing::Values(NameCase{"LeadingBlanksKept", StringValue("      Intel(R) Core(TM)2 CPU"),
                               "      Intel(R) Core(TM)2 CPU"},
                      NameCase{"FiftyBytesWithTerminator", StringValue(std::string(49, 'N')), std::string(49, 'N')},
                      NameCase{"UnterminatedShort", RawValue(REG_SZ, "Brand"), "Brand"},
                      NameCase{"UnterminatedFiftyBytes", RawValue(REG_SZ, std::string(50, 'N')), std::string(49, 'N')},
                      NameCase{"TypeIsNotTested", RawValue(REG_BINARY, "Brand\0"s), "Brand"},
                      NameCase{"Empty", RawValue(REG_SZ, ""), ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct SummaryCase {
    const char* name;
    DWORD processors;
    DWORD megahertz;
    std::string summary;  // GBK bytes
};

void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.name; }

class ProcessorSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(ProcessorSummaryTest, WritesTheRowForTheProcessorCount) {
    Machine machine;
    machine.processors = GetParam().processors;
    machine.processorValues["~MHz"] = DwordValue(GetParam().megahertz);
    Guarded<ProcessorBuffer> guarded;
    ScriptedSystem system(machine);

    GetCPUInfo(WindowsOn(system).self(), guarded.record());

    EXPECT_EQ(guarded.Text(kSummary), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(Counts, ProcessorSummaryTest,
                         ::testing::Values(SummaryCase{"NoProcessorsIsAnError", 0, 1995, kProcessorError},
                                           SummaryCase{"OneIsSingleCore", 1, 800, "800"s + kSingleCore},
                                           SummaryCase{"TwoIsDualCore", 2, 2400, "2400"s + kDualCore},
                                           SummaryCase{"ThreeIsDualCore", 3, 2400, "2400"s + kDualCore},
                                           SummaryCase{"FourIsDualCore", 4, 3000, "3000"s + kDualCore},
                                           SummaryCase{"FiveIsMultiCore", 5, 3000, "3000"s + kMultiCore},
                                           SummaryCase{"SixteenIsMultiCore", 16, 1995, "1995"s + kMultiCore},
                                           SummaryCase{"ClockPrintsSigned", 1, 0xFFFFFFFFu, "-1"s + kSingleCore},
                                           SummaryCase{"MostNegativeClockFits", 8, 0x80000000u,
                                                       "-2147483648"s + kMultiCore},
                                           SummaryCase{"ZeroClock", 1, 0, "0"s + kSingleCore}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opens the processor key of a scripted machine for the readers below.
struct OpenedKey {
    explicit OpenedKey(ScriptedSystem& system) : key(system, Open(system)) {}
    static HKEY Open(ScriptedSystem& system) {
        HKEY raw = nullptr;
        EXPECT_EQ(system.RegOpenKeyA(HKEY_LOCAL_MACHINE, kProcessorKeyPath, &raw), ERROR_SUCCESS);
        return raw;
    }
    OwnedKey key;
};

struct StringReadCase {
    const char* name;
    std::optional<RegistryValue> stored;
    LONG status;
    std::string text;  // the field's text on success
};

void PrintTo(const StringReadCase& c, std::ostream* out) { *out << c.name; }

class ReadStringValueTest : public ::testing::TestWithParam<StringReadCase> {};

TEST_P(ReadStringValueTest, AcceptsOnlyTerminatedStringsInsideTheField) {
    constexpr std::size_t kWidth = 8;
    const StringReadCase& c = GetParam();
    Machine machine;
    if (c.stored) {
        machine.processorValues["Probe"] = *c.stored;
    }
    ScriptedSystem system(machine);
    char storage[kWidth + 8];
    std::memset(storage, 'x', sizeof(storage));

    const OpenedKey opened(system);
    EXPECT_EQ(ReadStringValue(system, opened.key.get(), "Probe", TextField{storage, kWidth}), c.status);

    if (c.status == ERROR_SUCCESS) {
        EXPECT_EQ(std::string(storage, strnlen(storage, kWidth)), c.text);
        EXPECT_NE(std::memchr(storage, '\0', kWidth), nullptr);
    } else {
        EXPECT_EQ(storage[0], '\0');
    }
    for (std::size_t i = kWidth; i < sizeof(storage); ++i) {
        ASSERT_EQ(storage[i], 'x') << "wrote past the field at byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReadStringValueTest,
    ::testing::Values(StringReadCase{"EmptyValue", RawValue(REG_SZ, ""), ERROR_SUCCESS, ""},
                      StringReadCase{"EmptyValueOfAnyType", RawValue(REG_BINARY, ""), ERROR_SUCCESS, ""},
                      StringReadCase{"Sz", StringValue("abc"), ERROR_SUCCESS, "abc"},
                      StringReadCase{"SzFillingTheField", StringValue("abcdefg"), ERROR_SUCCESS, "abcdefg"},
                      StringReadCase{"SzUnterminated", RawValue(REG_SZ, "abc"), ERROR_INVALID_DATA, ""},
                      StringReadCase{"ExpandSz", RawValue(REG_EXPAND_SZ, "%x%\0"s), ERROR_SUCCESS, "%x%"},
                      StringReadCase{"ExpandSzUnterminated", RawValue(REG_EXPAND_SZ, "%x%"), ERROR_INVALID_DATA, ""},
                      StringReadCase{"MultiSz", RawValue(REG_MULTI_SZ, "a\0bc\0\0"s), ERROR_SUCCESS, "a"},
                      StringReadCase{"MultiSzEmptyList", RawValue(REG_MULTI_SZ, "\0"s), ERROR_SUCCESS, ""},
                      StringReadCase{"MultiSzWithOneTerminator", RawValue(REG_MULTI_SZ, "ab\0"s), ERROR_INVALID_DATA,
                                     ""},
                      StringReadCase{"MultiSzUnterminated", RawValue(REG_MULTI_SZ, "a\0b"s), ERROR_INVALID_DATA, ""},
                      StringReadCase{"Binary", RawValue(REG_BINARY, "ab\0"s), ERROR_INVALID_DATA, ""},
                      StringReadCase{"Dword", DwordValue(7), ERROR_INVALID_DATA, ""},
                      StringReadCase{"LongerThanTheField", StringValue("abcdefgh"), ERROR_MORE_DATA, ""},
                      StringReadCase{"Missing", std::nullopt, ERROR_FILE_NOT_FOUND, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct DwordReadCase {
    const char* name;
    std::optional<RegistryValue> stored;
    LONG status;
};

void PrintTo(const DwordReadCase& c, std::ostream* out) { *out << c.name; }

class ReadDwordValueTest : public ::testing::TestWithParam<DwordReadCase> {};

TEST_P(ReadDwordValueTest, AcceptsOnlyRegDword) {
    const DwordReadCase& c = GetParam();
    Machine machine;
    if (c.stored) {
        machine.processorValues["Probe"] = *c.stored;
    }
    ScriptedSystem system(machine);
    DWORD value = 0;

    const OpenedKey opened(system);
    EXPECT_EQ(ReadDwordValue(system, opened.key.get(), "Probe", value), c.status);
    if (c.status == ERROR_SUCCESS) {
        EXPECT_EQ(value, 0xC0FFEEu);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReadDwordValueTest,
    ::testing::Values(DwordReadCase{"Dword", DwordValue(0xC0FFEE), ERROR_SUCCESS},
                      DwordReadCase{"BinaryOfFourBytes", RawValue(REG_BINARY, "\xEE\xFF\xC0\0"s), ERROR_INVALID_DATA},
                      DwordReadCase{"BigEndianDword", RawValue(kRegDwordBigEndian, "\0\xC0\xFF\xEE"s),
                                    ERROR_INVALID_DATA},
                      DwordReadCase{"String", StringValue("12"), ERROR_INVALID_DATA},
                      DwordReadCase{"QwordDoesNotFit", RawValue(kRegQword, std::string(8, '\0')), ERROR_MORE_DATA},
                      DwordReadCase{"Missing", std::nullopt, ERROR_FILE_NOT_FOUND}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvoran
