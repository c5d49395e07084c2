// What a host can pass: any drive number or adapter position in the 32-bit
// range, and records whose out fields hold old bytes with no NUL anywhere.
// Each call runs twice, on a record framed by guard bytes and on a record
// alone in a heap block of exactly its size, so that under AddressSanitizer
// a read or write past the record is reported, not just one that lands in
// the guards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "double/scripted_system.h"
#include "records/disk/disk_record.h"
#include "records/machine/memory_figures.h"
#include "records/machine/processor_record.h"
#include "records/network/adapter_record.h"
#include "support/guarded_record.h"
#include "support/record_layout.h"
#include "windows/facts/drives.h"

namespace kelvoran {
namespace {

using namespace windows_layer;

using testing::FieldSpan;
using testing::Guarded;
using testing::IdentifyWith;
using testing::Machine;
using testing::RawValue;
using testing::ScriptedAdapter;
using testing::ScriptedSystem;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The edges of the range, the edges of the drive count, and a spread.
const std::vector<std::int32_t> kNumbers = {kMin, kMin + 1, -65536, -20, -1,    0,     1,       2,        19,
                                            20,   21,       255,    256, 65535, 65536, 1 << 30, kMax - 1, kMax};

const std::vector<unsigned> kSeeds = {1, 2, 3};

// Old bytes as a host may leave them: random, and none of them NUL.
template <typename Record>
void FillWithOldBytes(Guarded<Record>& guarded, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> nonZero(1, 255);
    auto* bytes = reinterpret_cast<std::uint8_t*>(&guarded.record());
    for (std::size_t i = 0; i < sizeof(Record); ++i) {
        bytes[i] = static_cast<std::uint8_t>(nonZero(random));
    }
}

struct Written {
    FieldSpan field;
    std::string text;
};

// The named fields hold their texts, terminated inside their widths; every
// other byte, the index at offset 0 included, is as the host left it.
template <typename Record>
void ExpectWrittenOnly(const Guarded<Record>& guarded, const std::vector<Written>& written) {
    std::vector<FieldSpan> fields;
    for (const Written& w : written) {
        EXPECT_EQ(guarded.Text(w.field), w.text) << "field at offset " << w.field.offset;
        fields.push_back(w.field);
    }
    guarded.ExpectChangedOnlyWithin(fields);
}

// Runs the call on the guarded record and on a heap copy of exactly the
// record's size, each against a fresh machine; both must end alike.
template <typename Record, typename Call>
void RunOnBoth(Guarded<Record>& guarded, const Machine& machine, Call call) {
    guarded.Snapshot();
    auto heap = std::make_unique<Record>();
    std::memcpy(static_cast<void*>(heap.get()), guarded.bytes(), sizeof(Record));
    {
        ScriptedSystem system(machine);
        call(system, guarded.record());
        EXPECT_TRUE(system.held().empty()) << "a resource was still held after the call";
    }
    {
        ScriptedSystem system(machine);
        call(system, *heap);
    }
    EXPECT_EQ(std::memcmp(heap.get(), guarded.bytes(), sizeof(Record)), 0)
        << "the record on the heap ended differently from the guarded one";
}

std::string NumberName(const ::testing::TestParamInfo<std::int32_t>& info) {
    const std::int64_t n = info.param;
    return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
}

// ---------------------------------------------------------------- drives

constexpr FieldSpan kModel = testing::layout::disk::kModel;
constexpr FieldSpan kSerial = testing::layout::disk::kSerial;

// Drives exist at both ends of the range, inside and just past the counted
// numbers; every other number names no drive.
const std::vector<std::int32_t> kDrivesPresent = {kMin, -1, 0, 19, 20, kMax};

Machine DrivesAcrossTheRange() {
    Machine machine;
    for (const std::int32_t n : kDrivesPresent) {
        machine.drives[n].identify = IdentifyWith("SN" + std::to_string(n), "Drive" + std::to_string(n));
    }
    return machine;
}

bool Present(std::int32_t n) {
    for (const std::int32_t present : kDrivesPresent) {
        if (present == n) {
            return true;
        }
    }
    return false;
}

class DriveNumbers : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(DriveNumbers, OpenTheirOwnPathAndFillOnlyWhenThatDriveAnswers) {
    const std::int32_t n = GetParam();
    for (const unsigned seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Guarded<DiskRecord> guarded;
        FillWithOldBytes(guarded, seed);
        guarded.record().driveNumber = n;
        std::vector<std::string> opened;

        RunOnBoth(guarded, DrivesAcrossTheRange(), [&](ScriptedSystem& system, DiskRecord& record) {
            GetHardDiskInfo(WindowsOn(system).self(), record);
            opened = system.callsOf("CreateFileA");
        });

        ASSERT_EQ(opened.size(), 1u);
        const std::string path = "\"\\\\.\\PHYSICALDRIVE" + std::to_string(n) + "\"";
        EXPECT_EQ(opened[0].substr(0, path.size()), path);
        if (Present(n)) {
            ExpectWrittenOnly(guarded, {{kSerial, "SN" + std::to_string(n)}, {kModel, "Drive" + std::to_string(n)}});
        } else {
            ExpectWrittenOnly(guarded, {});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AcrossTheRange, DriveNumbers, ::testing::ValuesIn(kNumbers), NumberName);

TEST(DriveCountAcrossTheRange, OnlyZeroToNineteenAreCounted) {
    ScriptedSystem system(DrivesAcrossTheRange());
    EXPECT_EQ(GetHardDiskNum(WindowsOn(system).self()), 2);  // 0 and 19; not 20, kMax or the negative ones
}

// -------------------------------------------------------------- adapters

constexpr FieldSpan kAdapterName = testing::layout::adapter::kName;
constexpr FieldSpan kDescription = testing::layout::adapter::kDescription;
constexpr FieldSpan kHardwareAddress = testing::layout::adapter::kHardwareAddress;
constexpr FieldSpan kIpAddress = testing::layout::adapter::kIpAddress;
constexpr FieldSpan kSubnetMask = testing::layout::adapter::kSubnetMask;
constexpr FieldSpan kGateway = testing::layout::adapter::kGateway;
constexpr FieldSpan kTypeLabel = testing::layout::adapter::kTypeLabel;

Machine AdaptersNumbering(int count) {
    Machine machine;
    for (int i = 0; i < count; ++i) {
        const BYTE last = static_cast<BYTE>(i);
        machine.adapters.push_back(ScriptedAdapter{"adapter" + std::to_string(i),
                                                   "description " + std::to_string(i),
                                                   {0x02, 0x00, 0x00, 0x00, 0x00, last},
                                                   MIB_IF_TYPE_PPP,
                                                   "10.0.0." + std::to_string(i),
                                                   "255.255.255.0",
                                                   "10.0.0.254"});
    }
    return machine;
}

std::vector<Written> AdapterFields(int i) {
    char address[32];
    std::snprintf(address, sizeof(address), "02-00-00-00-00-%02X", static_cast<unsigned>(i));
    return {{kAdapterName, "adapter" + std::to_string(i)},
            {kDescription, "description " + std::to_string(i)},
            {kHardwareAddress, address},
            {kIpAddress, "10.0.0." + std::to_string(i)},
            {kSubnetMask, "255.255.255.0"},
            {kGateway, "10.0.0.254"},
            {kTypeLabel, "PPP"}};
}

// The adapter a position answers with, if any, on a list of `count`.
std::optional<int> AnsweringAdapter(int count, std::int32_t position) {
    if (count == 1) {
        return 0;  // a lone adapter answers every position
    }
    if (position >= 0 && position < count) {
        return position;
    }
    return std::nullopt;
}

class AdapterPositions : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(AdapterPositions, FillFromTheAdapterAtThatPositionOrLeaveTheRecord) {
    const std::int32_t position = GetParam();
    for (const int count : {1, 3, 20}) {
        for (const unsigned seed : kSeeds) {
            SCOPED_TRACE(std::to_string(count) + " adapters, seed " + std::to_string(seed));
            Guarded<AdapterRecord> guarded;
            FillWithOldBytes(guarded, seed);
            guarded.record().position = position;

            RunOnBoth(guarded, AdaptersNumbering(count), [](ScriptedSystem& system, AdapterRecord& record) {
                GetAdapterInfo(WindowsOn(system).self(), record);
            });

            const std::optional<int> answering = AnsweringAdapter(count, position);
            ExpectWrittenOnly(guarded, answering ? AdapterFields(*answering) : std::vector<Written>{});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AcrossTheRange, AdapterPositions, ::testing::ValuesIn(kNumbers), NumberName);

// --------------------------------------------- processor and memory buffers

constexpr FieldSpan kIdentifier = testing::layout::processor::kIdentifier;
constexpr FieldSpan kVendor = testing::layout::processor::kVendor;
constexpr FieldSpan kSummary = testing::layout::processor::kSummary;

struct ProcessorCase {
    const char* name;
    void (*script)(Machine&);
    std::vector<Written> written;
};

void PrintTo(const ProcessorCase& c, std::ostream* out) { *out << c.name; }

class OldBytesInProcessorBuffer : public ::testing::TestWithParam<ProcessorCase> {};

// Only the first 50 bytes of the name field are ever the library's, so the
// name must end inside them and the rest of the field keep the old bytes.
TEST_P(OldBytesInProcessorBuffer, WrittenTextsEndInsideTheirFields) {
    Machine machine;
    GetParam().script(machine);
    for (const unsigned seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Guarded<ProcessorBuffer> guarded;
        FillWithOldBytes(guarded, seed);

        RunOnBoth(guarded, machine, [](ScriptedSystem& system, ProcessorBuffer& buffer) {
            GetCPUInfo(WindowsOn(system).self(), buffer);
        });

        ExpectWrittenOnly(guarded, GetParam().written);
        const void* nul = std::memchr(guarded.bytes(), '\0', 50);
        EXPECT_NE(nul, nullptr) << "the name ends beyond the 50 bytes it may use";
        EXPECT_TRUE(guarded.Untouched(FieldSpan{50, 78}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OldBytesInProcessorBuffer,
    ::testing::Values(
        ProcessorCase{"AllValuesRead",
                      [](Machine&) {},
                      {{FieldSpan{0, 50}, "Intel(R) Xeon(R) Processor @ 2.00GHz"},
                       {kIdentifier, "x86 Family 6 Model 85 Stepping 4"},
                       {kVendor, "GenuineIntel"},
                       {kSummary, "1995 MHz \xCB\xAB\xBA\xCB"}}},
        ProcessorCase{"NameAndVendorStoredWithoutTerminator",
                      [](Machine& m) {
                          m.processorValues["ProcessorNameString"] = RawValue(REG_SZ, "Intel");
                          m.processorValues["VendorIdentifier"] = RawValue(REG_SZ, "Genuine");
                      },
                      {{FieldSpan{0, 50}, "Intel"}, {kIdentifier, "x86 Family 6 Model 85 Stepping 4"}, {kVendor, ""}}}),
    [](const ::testing::TestParamInfo<ProcessorCase>& info) { return std::string(info.param.name); });

TEST(OldBytesInMemoryBuffer, EveryFigureEndsInsideItsField) {
    Machine machine;
    machine.totalPhys = std::numeric_limits<DWORDLONG>::max();
    machine.availPhys = 1;
    for (const unsigned seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Guarded<MemoryBuffer> guarded;
        FillWithOldBytes(guarded, seed);

        RunOnBoth(guarded, machine, [](ScriptedSystem& system, MemoryBuffer& buffer) {
            GetMemoryInfo(WindowsOn(system).self(), buffer);
        });

        ExpectWrittenOnly(guarded, {{FieldSpan{0, 32}, "18014398509481983"},
                                    {FieldSpan{32, 32}, "0"},
                                    {FieldSpan{64, 32}, "18014398509481983"}});
    }
}

}  // namespace
}  // namespace kelvoran
