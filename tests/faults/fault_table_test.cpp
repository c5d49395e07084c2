// Every operation of the seam made to fail at each point an export can meet
// it, one table per export family. Each row names the record state the
// failure leaves (untouched, or exactly which fields were written and which
// were only cleared) and every row proves that all that was acquired was
// released.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "double/scripted_system.h"
#include "records/disk/disk_record.h"
#include "records/identity/host_address.h"
#include "records/identity/names.h"
#include "records/machine/memory_figures.h"
#include "records/machine/processor_record.h"
#include "records/network/adapter_record.h"
#include "support/guarded_record.h"
#include "support/record_layout.h"
#include "two_adapters.h"
#include "windows/facts/adapters.h"

namespace kelvoran {
namespace {

using namespace windows_layer;

using testing::DwordValue;
using testing::FieldSpan;
using testing::Guarded;
using testing::IdentifyWith;
using testing::Machine;
using testing::RawValue;
using testing::ScriptedSystem;
using testing::StringValue;

// What a call leaves in one field: the text it wrote, or (no text) a field
// of which only the first byte is defined, and it is NUL.
struct Left {
    FieldSpan field;
    // An empty text is not the same as no text: "" is compared with the field's text, while no
    // text makes ExpectLeft look at the first byte alone.
    std::optional<std::string> text;
};

Left Cleared(FieldSpan field) { return Left{field, std::nullopt}; }

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += "\n  " + line;
    }
    return all;
}

void ExpectAllReleased(const ScriptedSystem& system) {
    const std::vector<std::string> held = system.held();
    EXPECT_TRUE(held.empty()) << "still held:" << Joined(held);
}

// The named fields hold what the row says; every other byte of the record,
// and the guards around it, are as they were before the call.
template <typename Record>
void ExpectLeft(const Guarded<Record>& guarded, const std::vector<Left>& written) {
    // Every listed field lands here whether its check passes or not, so a wrong text is reported
    // once and not again as a stray change. An empty `written` leaves the list empty, and then no
    // byte of the record may have changed.
    std::vector<FieldSpan> fields;
    for (const Left& left : written) {
        if (left.text) {
            EXPECT_EQ(guarded.Text(left.field), *left.text) << "field at offset " << left.field.offset;
        } else {
            // The bytes behind the NUL are not checked and may have changed too, since the whole
            // span is added to the permitted fields below.
            EXPECT_EQ(guarded.bytes()[left.field.offset], 0) << "field at offset " << left.field.offset;
        }
        fields.push_back(left.field);
    }
    guarded.ExpectChangedOnlyWithin(fields);
}

template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

// ---------------------------------------------------------------- drives

constexpr FieldSpan kModel = testing::layout::disk::kModel;
constexpr FieldSpan kSerial = testing::layout::disk::kSerial;

struct DiskFault {
    const char* name;
    void (*script)(Machine&);
    std::vector<Left> left;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a row
// would be shown as raw bytes.
void PrintTo(const DiskFault& row, std::ostream* out) { *out << row.name; }

// The texts expected in the rows differ from these two: the record holds "SN0001" for "SN 0001"
// and "Model0001" for "Model 0001", the blanks being gone.
Machine DiskMachine() {
    Machine machine;
    machine.drives[0].identify = IdentifyWith("SN 0001", "Model 0001");
    return machine;
}

class DiskFaults : public ::testing::TestWithParam<DiskFault> {};

TEST_P(DiskFaults, LeaveTheStatedRecordAndCloseTheDrive) {
    Machine machine = DiskMachine();
    GetParam().script(machine);
    ScriptedSystem system(std::move(machine));
    Guarded<DiskRecord> guarded;
    guarded.record().driveNumber = 0;
    guarded.Snapshot();

    GetHardDiskInfo(WindowsOn(system).self(), guarded.record());

    ExpectLeft(guarded, GetParam().left);
    ExpectAllReleased(system);
}

// The first six rows expect no field at all, so a failure up to and including the identify command
// may not even clear one. After that the fields fare separately: a model of 40 characters leaves
// its field cleared while the serial is kept, and all-zero data counts as an answer whose two
// texts are empty.
INSTANTIATE_TEST_SUITE_P(
    Table, DiskFaults,
    ::testing::Values(
        DiskFault{"OpenRefused", [](Machine& m) { m.drives[0].opens = false; }, {}},
        DiskFault{"NoSuchDrive", [](Machine& m) { m.drives.clear(); }, {}},
        DiskFault{"VersionQueryFails", [](Machine& m) { m.drives[0].versionQueryFails = true; }, {}},
        DiskFault{"DeviceMapEmpty", [](Machine& m) { m.drives[0].deviceMap = 0; }, {}},
        DiskFault{"IdentifyFailsAfterVersionQuery", [](Machine& m) { m.drives[0].identifyFails = true; }, {}},
        DiskFault{"PacketIdentifyFails",
                  [](Machine& m) {
                      m.drives[0].deviceMap = 0x10;
                      m.drives[0].identifyFails = true;
                  },
                  {}},
        DiskFault{"ModelTooLongForItsField",
                  [](Machine& m) { m.drives[0].identify = IdentifyWith("SN 0001", std::string(40, 'M')); },
                  {Left{kSerial, "SN0001"}, Cleared(kModel)}},
        DiskFault{"IdentifyDataAllZero",
                  [](Machine& m) { m.drives[0].identify = {}; },
                  {Left{kSerial, ""}, Left{kModel, ""}}},
        DiskFault{"Answers", [](Machine&) {}, {Left{kSerial, "SN0001"}, Left{kModel, "Model0001"}}}),
    RowName<DiskFault>);

// -------------------------------------------------------------- adapters

constexpr FieldSpan kAdapterName = testing::layout::adapter::kName;
constexpr FieldSpan kDescription = testing::layout::adapter::kDescription;
constexpr FieldSpan kHardwareAddress = testing::layout::adapter::kHardwareAddress;
constexpr FieldSpan kIpAddress = testing::layout::adapter::kIpAddress;
constexpr FieldSpan kSubnetMask = testing::layout::adapter::kSubnetMask;
constexpr FieldSpan kGateway = testing::layout::adapter::kGateway;
constexpr FieldSpan kTypeLabel = testing::layout::adapter::kTypeLabel;

// Spelled as byte escapes, so the comparison is with these exact eight bytes whatever encoding the
// source file is saved in.
constexpr const char* kUnknownTypeLabel = "\xCE\xB4\xD6\xAA\xC0\xE0\xD0\xCD";

struct AdapterFault {
    const char* name;
    void (*script)(Machine&);
    // What GetAdapterNum must return under the same script. It is 0 when the list cannot be had,
    // but stays 2 when one adapter's name does not fit its field, since the count does not depend
    // on that text.
    std::int32_t count;
    std::vector<Left> left;  // of the record asking for position 1
};

void PrintTo(const AdapterFault& row, std::ostream* out) { *out << row.name; }

Machine AdapterMachine() {
    Machine machine;
    machine.adapters = testing::WiredAndWirelessAdapters();
    return machine;
}

// Six of the seven fields are the same in both rows that use this, so a name that does not fit
// must not keep the other fields from being written.
std::vector<Left> SecondAdapterWith(Left name) {
    return {name,
            Left{kDescription, "Wireless"},
            Left{kHardwareAddress, "AA-BB-CC-DD-EE-FF"},
            Left{kIpAddress, "192.168.1.20"},
            Left{kSubnetMask, "255.255.255.0"},
            Left{kGateway, "192.168.1.1"},
            Left{kTypeLabel, kUnknownTypeLabel}};
}

class AdapterFaults : public ::testing::TestWithParam<AdapterFault> {};

TEST_P(AdapterFaults, CountAndRecordAsStatedAndTheBlockFreed) {
    Machine machine = AdapterMachine();
    GetParam().script(machine);
    {
        ScriptedSystem system(machine);
        EXPECT_EQ(GetAdapterNum(WindowsOn(system).self()), GetParam().count);
        ExpectAllReleased(system);
    }
    ScriptedSystem system(std::move(machine));
    Guarded<AdapterRecord> guarded;
    guarded.record().position = 1;
    guarded.Snapshot();

    GetAdapterInfo(WindowsOn(system).self(), guarded.record());

    ExpectLeft(guarded, GetParam().left);
    ExpectAllReleased(system);
}

// In ReadFails and ListGrowsBetweenTheCalls the block is already allocated when the fault comes,
// so there the release check covers the way out of a failed read. In SizeQueryFails and
// AllocationReturnsNull there is no block yet to free.
INSTANTIATE_TEST_SUITE_P(
    Table, AdapterFaults,
    ::testing::Values(
        AdapterFault{"SizeQueryFails", [](Machine& m) { m.adapterSizeQueryError = ERROR_NOT_SUPPORTED; }, 0, {}},
        AdapterFault{"NoAdapters", [](Machine& m) { m.adapters.clear(); }, 0, {}},
        AdapterFault{"AllocationReturnsNull", [](Machine& m) { m.allocationFails = true; }, 0, {}},
        AdapterFault{"ReadFails", [](Machine& m) { m.adapterReadError = ERROR_GEN_FAILURE; }, 0, {}},
        AdapterFault{"ListGrowsBetweenTheCalls", [](Machine& m) { m.adapterListGrows = true; }, 0, {}},
        AdapterFault{"NameTooLongForItsField", [](Machine& m) { m.adapters[1].name = std::string(259, 'n'); }, 2,
                     SecondAdapterWith(Cleared(kAdapterName))},
        AdapterFault{"Answers", [](Machine&) {}, 2, SecondAdapterWith(Left{kAdapterName, "{second}"})}),
    RowName<AdapterFault>);

// ------------------------------------------------------------- processor

constexpr FieldSpan kNameWritable = testing::layout::processor::kNameWritable;
// The name has two spans because its failures may touch different amounts: a missing or denied
// name may change no more than this one, while an overlong name may leave anything within
// kNameWritable behind the leading NUL.
constexpr FieldSpan kNameFirstByte = testing::layout::processor::kNameFirstByte;
constexpr FieldSpan kIdentifier = testing::layout::processor::kIdentifier;
constexpr FieldSpan kVendor = testing::layout::processor::kVendor;
constexpr FieldSpan kSummary = testing::layout::processor::kSummary;

// These three are built before the table that uses them, since such objects in one file are
// initialised in order of definition; keep them above it. The texts are what a default Machine
// answers, as the test sets up none of its own.
const Left kNameRead{kNameWritable, "Intel(R) Xeon(R) Processor @ 2.00GHz"};
const Left kIdentifierRead{kIdentifier, "x86 Family 6 Model 85 Stepping 4"};
const Left kVendorRead{kVendor, "GenuineIntel"};

struct ProcessorFault {
    const char* name;
    void (*script)(Machine&);
    std::vector<Left> left;
};

void PrintTo(const ProcessorFault& row, std::ostream* out) { *out << row.name; }

class ProcessorFaults : public ::testing::TestWithParam<ProcessorFault> {};

TEST_P(ProcessorFaults, StopWithTheStatedFieldsAndCloseEveryKey) {
    Machine machine;
    GetParam().script(machine);
    ScriptedSystem system(std::move(machine));
    Guarded<ProcessorBuffer> guarded;

    GetCPUInfo(WindowsOn(system).self(), guarded.record());

    ExpectLeft(guarded, GetParam().left);
    ExpectAllReleased(system);
}

// Leaves the value in place and makes its query return `error`, so a refused query is told apart
// from a missing value, which the rows produce with erase().
void FailQuery(Machine& m, const char* value, LONG error) { m.processorValueErrors[value] = error; }

// The expected lists show how far the call got. A clock failure leaves just the name written, with
// the identifier not even cleared, so the clock is read before the identifier is touched. An
// identifier failure clears that field and leaves the vendor as it was; a vendor failure keeps the
// identifier. The summary appears only in the two rows where all four values were accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, ProcessorFaults,
    ::testing::Values(
        ProcessorFault{"KeyDoesNotOpen", [](Machine& m) { m.processorKeyExists = false; }, {}},
        ProcessorFault{"NameMissing",
                       [](Machine& m) { m.processorValues.erase("ProcessorNameString"); },
                       {Cleared(kNameFirstByte)}},
        ProcessorFault{"NameQueryDenied",
                       [](Machine& m) { FailQuery(m, "ProcessorNameString", ERROR_ACCESS_DENIED); },
                       {Cleared(kNameFirstByte)}},
        ProcessorFault{"NameLongerThanItsLimit",
                       [](Machine& m) { m.processorValues["ProcessorNameString"] = StringValue(std::string(50, 'p')); },
                       {Cleared(kNameWritable)}},
        ProcessorFault{"NameOfAnotherTypeIsNotTested",
                       [](Machine& m) {
                           // The name is 36 characters long, so a length of 37 takes in the NUL;
                           // without the length the string would end before it. The row expects
                           // full success, whereas a wrong type for the clock, the identifier or
                           // the vendor ends the call.
                           m.processorValues["ProcessorNameString"] =
                               RawValue(REG_BINARY, std::string("Intel(R) Xeon(R) Processor @ 2.00GHz\0", 37));
                       },
                       {kNameRead, kIdentifierRead, kVendorRead, Left{kSummary, "1995 MHz \xCB\xAB\xBA\xCB"}}},
        ProcessorFault{"SecondOpenRefused", [](Machine& m) { m.processorKeyOpenExFails = true; }, {kNameRead}},
        ProcessorFault{"ClockMissing", [](Machine& m) { m.processorValues.erase("~MHz"); }, {kNameRead}},
        ProcessorFault{"ClockQueryDenied", [](Machine& m) { FailQuery(m, "~MHz", ERROR_ACCESS_DENIED); }, {kNameRead}},
        ProcessorFault{
            "ClockOfWrongType", [](Machine& m) { m.processorValues["~MHz"] = StringValue("1995"); }, {kNameRead}},
        ProcessorFault{"IdentifierMissing",
                       [](Machine& m) { m.processorValues.erase("Identifier"); },
                       {kNameRead, Cleared(kIdentifier)}},
        ProcessorFault{"IdentifierQueryDenied",
                       [](Machine& m) { FailQuery(m, "Identifier", ERROR_ACCESS_DENIED); },
                       {kNameRead, Cleared(kIdentifier)}},
        ProcessorFault{"IdentifierOfWrongType",
                       [](Machine& m) { m.processorValues["Identifier"] = DwordValue(6); },
                       {kNameRead, Cleared(kIdentifier)}},
        ProcessorFault{"IdentifierUnterminated",
                       [](Machine& m) { m.processorValues["Identifier"] = RawValue(REG_SZ, "x86 Family 6"); },
                       {kNameRead, Cleared(kIdentifier)}},
        ProcessorFault{"VendorMissing",
                       [](Machine& m) { m.processorValues.erase("VendorIdentifier"); },
                       {kNameRead, kIdentifierRead, Cleared(kVendor)}},
        ProcessorFault{"VendorQueryDenied",
                       [](Machine& m) { FailQuery(m, "VendorIdentifier", ERROR_ACCESS_DENIED); },
                       {kNameRead, kIdentifierRead, Cleared(kVendor)}},
        ProcessorFault{"VendorOfWrongType",
                       [](Machine& m) { m.processorValues["VendorIdentifier"] = RawValue(REG_BINARY, "Genuine"); },
                       {kNameRead, kIdentifierRead, Cleared(kVendor)}},
        ProcessorFault{"Answers",
                       [](Machine&) {},
                       {kNameRead, kIdentifierRead, kVendorRead, Left{kSummary, "1995 MHz \xCB\xAB\xBA\xCB"}}}),
    RowName<ProcessorFault>);

// ---------------------------------------------------------------- memory

struct MemoryFault {
    const char* name;
    void (*script)(Machine&);
    std::vector<Left> left;
};

void PrintTo(const MemoryFault& row, std::ostream* out) { *out << row.name; }

class MemoryFaults : public ::testing::TestWithParam<MemoryFault> {};

TEST_P(MemoryFaults, LeaveTheStatedFigures) {
    Machine machine;
    GetParam().script(machine);
    ScriptedSystem system(std::move(machine));
    Guarded<MemoryBuffer> guarded;

    GetMemoryInfo(WindowsOn(system).self(), guarded.record());

    ExpectLeft(guarded, GetParam().left);
    ExpectAllReleased(system);
}

// A failed status query leaves the buffer untouched, with no field cleared. In the other row three
// 32-byte fields stand end to end, and the last two figures add up to the first: 3145728 + 5242880
// = 8388608.
INSTANTIATE_TEST_SUITE_P(
    Table, MemoryFaults,
    ::testing::Values(MemoryFault{"StatusFails", [](Machine& m) { m.memoryStatusFails = true; }, {}},
                      MemoryFault{"Answers",
                                  [](Machine&) {},
                                  {Left{FieldSpan{0, 32}, "8388608"}, Left{FieldSpan{32, 32}, "3145728"},
                                   Left{FieldSpan{64, 32}, "5242880"}}}),
    RowName<MemoryFault>);

// ------------------------------------------------- names and the address

enum class Text { kHostName, kUserName, kAddress };

struct TextFault {
    const char* name;
    Text text;
    void (*script)(Machine&);
    std::string result;
};

void PrintTo(const TextFault& row, std::ostream* out) { *out << row.name; }

std::string Ask(ScriptedSystem& system, Text text) {
    switch (text) {
    case Text::kHostName:
        return GetHostName(WindowsOn(system).self());
    case Text::kUserName:
        return GetCurUserName(WindowsOn(system).self());
    case Text::kAddress:
        return GetIP(WindowsOn(system).self());
    }
    return "<unknown text>";
}

Machine ResolvingMachine() {
    Machine machine;
    machine.resolver["TESTHOST"] = {"10.1.2.3", "10.1.2.4"};
    return machine;
}

class TextFaults : public ::testing::TestWithParam<TextFault> {};

TEST_P(TextFaults, GiveTheStatedTextAndStopTheSocketLibrary) {
    Machine machine = ResolvingMachine();
    GetParam().script(machine);
    ScriptedSystem system(std::move(machine));

    EXPECT_EQ(Ask(system, GetParam().text), GetParam().result);
    ExpectAllReleased(system);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextFaults,
    ::testing::Values(
        TextFault{"ComputerNameFails", Text::kHostName, [](Machine& m) { m.computerName.reset(); }, ""},
        TextFault{"ComputerNameTooLong", Text::kHostName, [](Machine& m) { m.computerName = std::string(256, 'h'); },
                  ""},
        TextFault{"HostNameAnswers", Text::kHostName, [](Machine&) {}, "TESTHOST"},
        TextFault{"UserNameFails", Text::kUserName, [](Machine& m) { m.userName.reset(); }, ""},
        TextFault{"UserNameTooLong", Text::kUserName, [](Machine& m) { m.userName = std::string(256, 'u'); }, ""},
        TextFault{"UserNameAnswers", Text::kUserName, [](Machine&) {}, "tester"},
        TextFault{"StartUpRefused", Text::kAddress, [](Machine& m) { m.socketStartupFails = true; }, ""},
        TextFault{"LookupFindsNoEntry", Text::kAddress, [](Machine& m) { m.resolver.clear(); }, ""},
        TextFault{"EntryWithoutAddress", Text::kAddress, [](Machine& m) { m.resolver["TESTHOST"].clear(); }, ""},
        TextFault{"EmptyNameStillLookedUp", Text::kAddress,
                  [](Machine& m) {
                      m.computerName.reset();
                      m.resolver[""] = {"127.0.0.1"};
                  },
                  "127.0.0.1"},
        TextFault{"AddressAnswersTheFirst", Text::kAddress, [](Machine&) {}, "10.1.2.3"}),
    RowName<TextFault>);

}  // namespace
}  // namespace kelvoran
