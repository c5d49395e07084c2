// Every export called through the loaded DLL and checked against what the
// Windows API reports to the test program on the same machine. Each export
// is called twice, with fresh records, and both answers must hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "kelvoran/loader.h"
#include "support/expected_summary.h"
#include "support/guarded_record.h"
#include "witness.h"

namespace kelvoran::host_testing {
namespace {

using kelvoran::testing::FieldSpan;
using kelvoran::testing::Guarded;

constexpr int kCalls = 2;
// A record's out fields: everything after its 32-bit position or number.
constexpr FieldSpan kAdapterOutFields{4, sizeof(AdapterRecord) - 4};
constexpr FieldSpan kDiskOutFields{4, sizeof(DiskRecord) - 4};
// The processor name is queried with a byte limit of 50.
constexpr FieldSpan kProcessorNameWritable{0, 50};
constexpr FieldSpan kProcessorOtherFields{128, sizeof(ProcessorBuffer) - 128};
constexpr std::size_t kAdapterNameFieldBytes = sizeof(AdapterRecord::name);

// A field's text up to its NUL; a field without one is reported as such.
template <std::size_t Width>
std::string TextOf(const char (&field)[Width]) {
    const void* nul = std::memchr(field, '\0', Width);
    return nul == nullptr ? "<unterminated>" : std::string(field, static_cast<const char*>(nul));
}

std::string RegistryText(const RegistryValue& value) {
    const auto* bytes = reinterpret_cast<const char*>(value.data.data());
    return std::string(bytes, strnlen(bytes, value.data.size()));
}

// Decimal digits only, as "%d" prints a non-negative count; -1 otherwise.
long long Figure(const std::string& text) {
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    return std::stoll(text);
}

std::string HardwareAddressText(const std::array<std::uint8_t, 6>& bytes) {
    char text[32];
    std::snprintf(text, sizeof(text), "%02X-%02X-%02X-%02X-%02X-%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    return text;
}

// The GBK labels a host reads for each adapter type.
std::string TypeLabel(UINT type) {
    static const std::map<UINT, std::string> labels = {
        {1, "\xC6\xE4\xCB\xFC"},          // other
        {6, "\xD2\xD4\xCC\xAB\xCD\xF8"},  // Ethernet
        {9, "\xC1\xEE\xC5\xC6\xBB\xB7"},  // token ring
        {15, "FDDI"},
        {23, "PPP"},
        {24, "\xBB\xD8\xC2\xB7"},  // loopback
        {28, "Slip"},
    };
    const auto found = labels.find(type);
    return found != labels.end() ? found->second : "\xCE\xB4\xD6\xAA\xC0\xE0\xD0\xCD";  // type not in the table
}

class LoadedDll : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library_.complete()) << library_.reason();
        exports_ = library_.exports();
    }

    const loader::Library library_{loader::LibraryFileName()};
    loader::Exports exports_{};
};

void ExpectAdapterRecord(const Guarded<AdapterRecord>& guarded, const AdapterFacts& adapter) {
    AdapterRecord record;
    std::memcpy(&record, guarded.bytes(), sizeof(record));
    // A name that cannot fit with its terminator leaves the field empty.
    const std::string name = adapter.name.size() < kAdapterNameFieldBytes ? adapter.name : "";
    EXPECT_EQ(TextOf(record.name), name);
    EXPECT_EQ(TextOf(record.description), adapter.description);
    EXPECT_EQ(TextOf(record.hardwareAddress), HardwareAddressText(adapter.address));
    EXPECT_EQ(TextOf(record.ipAddress), NormalisedAddress(adapter.ipAddress));
    EXPECT_EQ(TextOf(record.subnetMask), NormalisedAddress(adapter.ipMask));
    EXPECT_EQ(TextOf(record.gateway), NormalisedAddress(adapter.gateway));
    EXPECT_EQ(TextOf(record.typeLabel), TypeLabel(adapter.type)) << "type " << adapter.type;
    guarded.ExpectChangedOnlyWithin({kAdapterOutFields});
}

TEST_F(LoadedDll, AdapterCountIsTheLengthOfTheSystemsList) {
    const auto adapters = SystemAdapters();
    for (int call = 0; call < kCalls; ++call) {
        EXPECT_EQ(exports_.GetAdapterNum(), static_cast<std::int32_t>(adapters.size())) << "call " << call;
    }
}

TEST_F(LoadedDll, EachAdapterRecordDescribesTheAdapterAtItsPosition) {
    const auto adapters = SystemAdapters();
    for (std::size_t position = 0; position < adapters.size(); ++position) {
        for (int call = 0; call < kCalls; ++call) {
            SCOPED_TRACE("position " + std::to_string(position) + ", call " + std::to_string(call));
            Guarded<AdapterRecord> record(call == 0 ? 0xEE : 0x5A);
            record.record().position = static_cast<std::int32_t>(position);
            record.Snapshot();
            exports_.GetAdapterInfo(&record.record());
            ExpectAdapterRecord(record, adapters[position]);
        }
    }
}

// A single adapter answers every position; with more, a position outside the
// list matches none.
TEST_F(LoadedDll, AdapterPositionsOutsideTheList) {
    const auto adapters = SystemAdapters();
    const auto count = static_cast<std::int32_t>(adapters.size());
    for (const std::int32_t position : {-1, count, count + 7}) {
        SCOPED_TRACE("position " + std::to_string(position) + " of " + std::to_string(count));
        Guarded<AdapterRecord> record;
        record.record().position = position;
        record.Snapshot();
        exports_.GetAdapterInfo(&record.record());
        if (count == 1) {
            ExpectAdapterRecord(record, adapters[0]);
        } else {
            record.ExpectUntouched();
        }
    }
}

TEST_F(LoadedDll, ProcessorRecordComesFromTheRegistryAndTheProcessorCount) {
    const ProcessorKeyFacts key = ProcessorKey();
    if (!key.name || !key.identifier || !key.vendor || !key.megahertz || key.megahertz->type != REG_DWORD ||
        key.megahertz->data.size() != sizeof(DWORD) || key.identifier->type != REG_SZ || key.vendor->type != REG_SZ) {
        GTEST_SKIP() << "this machine's processor key lacks a value or stores one in another type";
    }
    DWORD megahertz = 0;
    std::memcpy(&megahertz, key.megahertz->data.data(), sizeof(megahertz));
    const DWORD processors = ProcessorCount();

    for (int call = 0; call < kCalls; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        Guarded<ProcessorBuffer> buffer(call == 0 ? 0xEE : 0x5A);
        exports_.GetCPUInfo(&buffer.record());
        const ProcessorBuffer& result = buffer.record();
        if (key.name->data.size() > kProcessorNameWritable.width) {
            // The name query fails for want of room, and the call stops there.
            buffer.ExpectChangedOnlyWithin({kProcessorNameWritable});
            continue;
        }
        EXPECT_EQ(TextOf(result.name), RegistryText(*key.name));
        EXPECT_EQ(TextOf(result.identifier), RegistryText(*key.identifier));
        EXPECT_EQ(TextOf(result.vendor), RegistryText(*key.vendor));
        EXPECT_EQ(TextOf(result.summary), testing::ExpectedProcessorSummary(megahertz, processors))
            << megahertz << " MHz, " << processors << " processors";
        buffer.ExpectChangedOnlyWithin({kProcessorNameWritable, kProcessorOtherFields});
    }
}

// Available memory moves while the test runs, so it is bracketed by readings
// before and after the call, with room for what other processes do between.
TEST_F(LoadedDll, MemoryFiguresAreTheSystemsInKibibytes) {
    constexpr unsigned long long kDriftKiB = 256ull * 1024;
    for (int call = 0; call < kCalls; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        Guarded<MemoryBuffer> buffer(call == 0 ? 0xEE : 0x5A);
        const MEMORYSTATUSEX before = MemoryStatus();
        exports_.GetMemoryInfo(&buffer.record());
        const MEMORYSTATUSEX after = MemoryStatus();

        const long long total = Figure(TextOf(buffer.record().total));
        const long long available = Figure(TextOf(buffer.record().available));
        const long long used = Figure(TextOf(buffer.record().used));
        ASSERT_GE(total, 0) << TextOf(buffer.record().total);
        ASSERT_GE(available, 0) << TextOf(buffer.record().available);
        ASSERT_GE(used, 0) << TextOf(buffer.record().used);

        EXPECT_EQ(static_cast<unsigned long long>(total), before.ullTotalPhys >> 10);
        const unsigned long long low = std::min(before.ullAvailPhys, after.ullAvailPhys) >> 10;
        const unsigned long long high = std::max(before.ullAvailPhys, after.ullAvailPhys) >> 10;
        EXPECT_GE(static_cast<unsigned long long>(available) + kDriftKiB, low);
        EXPECT_LE(static_cast<unsigned long long>(available), high + kDriftKiB);
        // All three come from one reading; used is taken in bytes before the
        // shift, so it can be one below total - available.
        EXPECT_TRUE(used == total - available || used == total - available - 1)
            << "total " << total << ", available " << available << ", used " << used;
        EXPECT_TRUE(buffer.GuardsIntact());
    }
}

TEST_F(LoadedDll, HostAndUserNamesAreTheSystemsNames) {
    const std::string computer = ComputerName();
    const std::string user = UserName();
    ASSERT_FALSE(computer.empty());
    ASSERT_FALSE(user.empty());
    for (int call = 0; call < kCalls; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        EXPECT_EQ(exports_.GetHostName(), computer);
        EXPECT_EQ(exports_.GetCurUserName(), user);
    }
}

TEST_F(LoadedDll, AddressIsTheFirstTheComputerNameResolvesTo) {
    ASSERT_FALSE(SocketLibraryStarted()) << "the test program holds a socket start-up";
    {
        const SocketStartup sockets;
        ASSERT_TRUE(sockets.started());
        ASSERT_TRUE(SocketLibraryStarted()) << "the probe cannot see a start-up";
    }
    const std::string expected = FirstAddressOf(ComputerName());
    for (int call = 0; call < kCalls; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        EXPECT_EQ(exports_.GetIP(), expected);
        EXPECT_FALSE(SocketLibraryStarted()) << "the library's socket start-up outlived the call";
    }
}

TEST_F(LoadedDll, DriveCountIsTheDrivesThatOpen) {
    int opening = 0;
    for (int number = 0; number < 20; ++number) {
        opening += DriveOpens(number) ? 1 : 0;
    }
    for (int call = 0; call < kCalls; ++call) {
        EXPECT_EQ(exports_.GetHardDiskNum(), opening) << "call " << call;
    }
}

// A text the library extracted from identify data: terminated inside its
// field, with no blank left in it.
template <std::size_t Width>
void ExpectIdentifyText(const char (&field)[Width]) {
    const std::string text = TextOf(field);
    EXPECT_NE(text, "<unterminated>");
    EXPECT_EQ(text.find(' '), std::string::npos) << text;
}

// A drive that does not open, or whose driver offers no SMART, leaves the
// record exactly as the host filled it. Which texts a drive gives is
// witnessed in the guest drive test, since Wine offers no SMART.
TEST_F(LoadedDll, DiskRecordsHoldIdentifyTextsOrAreUntouched) {
    for (int number = -1; number <= 20; ++number) {
        const bool offersSmart = DriveOffersSmart(number);
        for (int call = 0; call < kCalls; ++call) {
            SCOPED_TRACE("drive " + std::to_string(number) + ", call " + std::to_string(call));
            Guarded<DiskRecord> record(call == 0 ? 0xEE : 0x5A);
            record.record().driveNumber = number;
            record.Snapshot();
            exports_.GetHardDiskInfo(&record.record());
            if (!offersSmart) {
                record.ExpectUntouched();
                continue;
            }
            ExpectIdentifyText(record.record().model);
            ExpectIdentifyText(record.record().serial);
            record.ExpectChangedOnlyWithin({kDiskOutFields});
        }
    }
}

}  // namespace
}  // namespace kelvoran::host_testing
