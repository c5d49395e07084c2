#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "double/scripted_system.h"
#include "records/network/adapter_record.h"
#include "support/guarded_record.h"
#include "support/record_layout.h"

namespace kelvoran {
namespace {

using namespace windows_layer;

using testing::FieldSpan;
using testing::Guarded;
using testing::Machine;
using testing::ScriptedAdapter;
using testing::ScriptedSystem;

// The record's layout as hosts see it, by offset and width.
constexpr FieldSpan kPosition = testing::layout::adapter::kPosition;
constexpr FieldSpan kName = testing::layout::adapter::kName;
constexpr FieldSpan kDescription = testing::layout::adapter::kDescription;
constexpr FieldSpan kHardwareAddress = testing::layout::adapter::kHardwareAddress;
constexpr FieldSpan kIpAddress = testing::layout::adapter::kIpAddress;
constexpr FieldSpan kSubnetMask = testing::layout::adapter::kSubnetMask;
constexpr FieldSpan kGateway = testing::layout::adapter::kGateway;
constexpr FieldSpan kTypeLabel = testing::layout::adapter::kTypeLabel;

void ExpectOnlyOutFieldsChanged(const Guarded<AdapterRecord>& guarded) {
    guarded.ExpectChangedOnlyWithin(
        {kName, kDescription, kHardwareAddress, kIpAddress, kSubnetMask, kGateway, kTypeLabel});
}

ScriptedAdapter NumberedAdapter(int i) {
    ScriptedAdapter adapter;
    adapter.name = "{adapter-" + std::to_string(i) + "}";
    adapter.description = "eth" + std::to_string(i);
    adapter.address = {0x02, 0x00, 0x00, 0x00, 0x00, static_cast<BYTE>(i)};
    adapter.ipAddress = "192.0.2." + std::to_string(10 + i);
    adapter.ipMask = "255.255.255.0";
    adapter.gateway = "192.0.2.1";
    return adapter;
}

Machine MachineWith(const ScriptedAdapter& adapter) {
    Machine machine;
    machine.adapters.push_back(adapter);
    return machine;
}

// Fills a record for position 0 of a machine with one adapter.
void FillFrom(const ScriptedAdapter& adapter, Guarded<AdapterRecord>& guarded) {
    guarded.record().position = 0;
    guarded.Snapshot();
    ScriptedSystem system(MachineWith(adapter));
    GetAdapterInfo(WindowsOn(system).self(), guarded.record());
}

TEST(AdapterRecord, FillsEveryOutFieldAtItsOffset) {
    ScriptedAdapter adapter;
    adapter.name = "{4D36E972-E325-11CE-BFC1-08002BE10318}";
    adapter.description = "Intel(R) PRO/1000 MT Network Connection";
    adapter.address = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    adapter.type = MIB_IF_TYPE_ETHERNET;
    adapter.ipAddress = "192.0.2.10";
    adapter.ipMask = "255.255.255.0";
    adapter.gateway = "192.0.2.1";
    Guarded<AdapterRecord> guarded;

    FillFrom(adapter, guarded);

    EXPECT_EQ(guarded.Text(kName), adapter.name);
    EXPECT_EQ(guarded.Text(kDescription), adapter.description);
    EXPECT_EQ(guarded.Text(kHardwareAddress), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(guarded.Text(kIpAddress), "192.0.2.10");
    EXPECT_EQ(guarded.Text(kSubnetMask), "255.255.255.0");
    EXPECT_EQ(guarded.Text(kGateway), "192.0.2.1");
    EXPECT_EQ(guarded.Text(kTypeLabel), "\xD2\xD4\xCC\xAB\xCD\xF8");
    ExpectOnlyOutFieldsChanged(guarded);
    EXPECT_TRUE(guarded.Untouched(kPosition));
}

struct ListCase {
    const char* name;
    const char* firstAddress;
    const char* firstGateway;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class AdapterListEntryTest : public ::testing::TestWithParam<ListCase> {};

// Further addresses and gateways are chained behind the first entry of
// each list; only that first entry is reported, even when it is empty.
TEST_P(AdapterListEntryTest, OnlyTheFirstAddressAndGatewayAreReported) {
    const ListCase& c = GetParam();
    ScriptedAdapter adapter = NumberedAdapter(0);
    adapter.ipAddress = c.firstAddress;
    adapter.gateway = c.firstGateway;
    Machine machine = MachineWith(adapter);
    machine.furtherEntries = {
        {{{"198.18.0.2", "255.255.0.0"}, {"198.18.0.3", "255.255.255.128"}}, {{"198.18.0.254", "255.255.255.255"}}}};
    Guarded<AdapterRecord> guarded;
    guarded.record().position = 0;
    guarded.Snapshot();
    ScriptedSystem system(machine);

    GetAdapterInfo(WindowsOn(system).self(), guarded.record());

    EXPECT_EQ(guarded.Text(kIpAddress), c.firstAddress);
    EXPECT_EQ(guarded.Text(kSubnetMask), "255.255.255.0");
    EXPECT_EQ(guarded.Text(kGateway), c.firstGateway);
    ExpectOnlyOutFieldsChanged(guarded);
}

INSTANTIATE_TEST_SUITE_P(Lists, AdapterListEntryTest,
                         ::testing::Values(ListCase{"FirstEntriesSet", "192.0.2.10", "192.0.2.1"},
                                           ListCase{"FirstEntriesEmpty", "0.0.0.0", "0.0.0.0"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PositionCase {
    const char* name;
    int adapters;
    std::int32_t position;
    int filledFrom;  // the adapter the record is filled from; -1 for untouched
    bool allocationFails = false;
};

void PrintTo(const PositionCase& c, std::ostream* out) { *out << c.name; }

class AdapterPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(AdapterPositionTest, FillsFromTheAdapterAtThePositionOrLeavesTheRecord) {
    const PositionCase& c = GetParam();
    Machine machine;
    for (int i = 0; i < c.adapters; ++i) {
        machine.adapters.push_back(NumberedAdapter(i));
    }
    machine.allocationFails = c.allocationFails;
    Guarded<AdapterRecord> guarded;
    guarded.record().position = c.position;
    guarded.Snapshot();
    {
        ScriptedSystem system(machine);
        GetAdapterInfo(WindowsOn(system).self(), guarded.record());
        EXPECT_EQ(system.callsOf("GlobalFree").size(), 1u) << "the list's block is released exactly once";
    }

    if (c.filledFrom < 0) {
        guarded.ExpectUntouched();
        return;
    }
    const ScriptedAdapter expected = NumberedAdapter(c.filledFrom);
    EXPECT_EQ(guarded.Text(kName), expected.name);
    EXPECT_EQ(guarded.Text(kDescription), expected.description);
    EXPECT_EQ(guarded.Text(kIpAddress), expected.ipAddress);
    ExpectOnlyOutFieldsChanged(guarded);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, AdapterPositionTest,
    ::testing::Values(PositionCase{"OneAdapterAnswersPositionZero", 1, 0, 0},
                      PositionCase{"OneAdapterAnswersPositionFive", 1, 5, 0},
                      PositionCase{"OneAdapterAnswersANegativePosition", 1, -1, 0},
                      PositionCase{"TwoAdaptersFirst", 2, 0, 0}, PositionCase{"TwoAdaptersSecond", 2, 1, 1},
                      PositionCase{"TwoAdaptersPositionBeyond", 2, 2, -1},
                      PositionCase{"TwoAdaptersNegativePosition", 2, -1, -1},
                      PositionCase{"ThreeAdaptersFirst", 3, 0, 0}, PositionCase{"ThreeAdaptersMiddle", 3, 1, 1},
                      PositionCase{"ThreeAdaptersLast", 3, 2, 2}, PositionCase{"ThreeAdaptersBeyond", 3, 3, -1},
                      PositionCase{"NoAdapters", 0, 0, -1}, PositionCase{"AllocationFails", 1, 0, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct AddressCase {
    const char* name;
    const char* stored;
    const char* reported;
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

class AdapterAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AdapterAddressTest, AddressMaskAndGatewayComeBackInDottedForm) {
    const AddressCase& c = GetParam();
    ScriptedAdapter adapter = NumberedAdapter(0);
    adapter.ipAddress = adapter.ipMask = adapter.gateway = c.stored;
    Guarded<AdapterRecord> guarded;

    FillFrom(adapter, guarded);

    EXPECT_EQ(guarded.Text(kIpAddress), c.reported);
    EXPECT_EQ(guarded.Text(kSubnetMask), c.reported);
    EXPECT_EQ(guarded.Text(kGateway), c.reported);
}

INSTANTIATE_TEST_SUITE_P(Texts, AdapterAddressTest,
                         ::testing::Values(AddressCase{"AllZeroStays", "0.0.0.0", "0.0.0.0"},
                                           AddressCase{"Dotted", "198.18.0.1", "198.18.0.1"},
                                           AddressCase{"ShortFormIsExpanded", "10.1", "10.0.0.1"},
                                           AddressCase{"RejectedTextBecomesNone", "no address", "255.255.255.255"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HardwareCase {
    const char* name;
    std::vector<BYTE> address;
    const char* text;
};

void PrintTo(const HardwareCase& c, std::ostream* out) { *out << c.name; }

class HardwareAddressTest : public ::testing::TestWithParam<HardwareCase> {};

TEST_P(HardwareAddressTest, PrintsSixUpperCasePairsWhateverTheLength) {
    ScriptedAdapter adapter = NumberedAdapter(0);
    adapter.address = GetParam().address;
    Guarded<AdapterRecord> guarded;

    FillFrom(adapter, guarded);

    EXPECT_EQ(guarded.Text(kHardwareAddress), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, HardwareAddressTest,
    ::testing::Values(
        HardwareCase{"SixBytes", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "00-1A-2B-3C-4D-5E"},
        HardwareCase{"EightBytesPrintOnlySix", {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04}, "DE-AD-BE-EF-01-02"},
        HardwareCase{"FourBytesPrintSix", {0xAA, 0xBB, 0xCC, 0xDD}, "AA-BB-CC-DD-00-00"},
        HardwareCase{"NoAddress", {}, "00-00-00-00-00-00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameWidthCase {
    const char* name;
    std::size_t length;
    bool fits;
};

void PrintTo(const NameWidthCase& c, std::ostream* out) { *out << c.name; }

class AdapterNameWidthTest : public ::testing::TestWithParam<NameWidthCase> {};

TEST_P(AdapterNameWidthTest, ANameThatDoesNotFitLeavesItsFieldEmptyAndTheRestWritten) {
    const NameWidthCase& c = GetParam();
    ScriptedAdapter adapter = NumberedAdapter(0);
    adapter.name = std::string(c.length, 'n');
    Guarded<AdapterRecord> guarded;

    FillFrom(adapter, guarded);

    EXPECT_EQ(guarded.Text(kName), c.fits ? adapter.name : std::string());
    EXPECT_EQ(guarded.Text(kDescription), adapter.description);
    EXPECT_EQ(guarded.Text(kIpAddress), adapter.ipAddress);
    EXPECT_EQ(guarded.Text(kTypeLabel), "\xD2\xD4\xCC\xAB\xCD\xF8");
    ExpectOnlyOutFieldsChanged(guarded);
}

INSTANTIATE_TEST_SUITE_P(Lengths, AdapterNameWidthTest,
                         ::testing::Values(NameWidthCase{"FieldFull", 255, true}, NameWidthCase{"OneOver", 256, false},
                                           NameWidthCase{"LongestTheSystemGives", 259, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TypeCase {
    const char* name;
    UINT type;
    const char* label;  // GBK bytes
};

void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }

class AdapterTypeLabelTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(AdapterTypeLabelTest, WritesTheLabelByteForByte) {
    ScriptedAdapter adapter = NumberedAdapter(0);
    adapter.type = GetParam().type;
    Guarded<AdapterRecord> guarded;

    FillFrom(adapter, guarded);

    EXPECT_EQ(guarded.Text(kTypeLabel), GetParam().label);
}

constexpr const char* kUnknownType = "\xCE\xB4\xD6\xAA\xC0\xE0\xD0\xCD";

INSTANTIATE_TEST_SUITE_P(
    Types, AdapterTypeLabelTest,
    ::testing::Values(TypeCase{"Other", 1, "\xC6\xE4\xCB\xFC"}, TypeCase{"Ethernet", 6, "\xD2\xD4\xCC\xAB\xCD\xF8"},
                      TypeCase{"TokenRing", 9, "\xC1\xEE\xC5\xC6\xBB\xB7"}, TypeCase{"Fddi", 15, "FDDI"},
                      TypeCase{"Ppp", 23, "PPP"}, TypeCase{"Loopback", 24, "\xBB\xD8\xC2\xB7"},
                      TypeCase{"Slip", 28, "Slip"}, TypeCase{"WirelessIsNotInTheTable", 71, kUnknownType},
                      TypeCase{"Zero", 0, kUnknownType}, TypeCase{"BetweenKnownTypes", 7, kUnknownType}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvoran
