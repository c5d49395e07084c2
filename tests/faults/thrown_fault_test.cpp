// Every operation an export meets made to throw, one at a time, in the order
// the export meets them: the first call throws, then the second, and so on
// until the export finishes without reaching the throwing call. Each time
// the exception must end at the export's boundary, the result must be the
// call's absence (a count of 0, an empty string, a record as far as it was
// written and no further), and everything acquired must be released.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "double/scripted_system.h"
#include "exports/boundary.h"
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
#include "windows/facts/drives.h"

namespace kelvoran {
namespace {

using testing::FieldSpan;
using testing::Guarded;
using testing::IdentifyWith;
using testing::Machine;
using testing::ScriptedSystem;
namespace layout = testing::layout;

// A machine on which every export answers in full.
Machine AnsweringMachine() {
    Machine machine;
    machine.drives[0].identify = IdentifyWith("SN 0001", "Model 0001");
    machine.drives[1].identify = IdentifyWith("SN 0002", "Model 0002");
    machine.adapters = testing::WiredAndWirelessAdapters();
    machine.resolver["TESTHOST"] = {"10.1.2.3"};
    return machine;
}

std::string HeldLines(const ScriptedSystem& system) {
    std::string all;
    for (const std::string& line : system.held()) {
        all += "\n  " + line;
    }
    return all;
}

// Runs `call` against the answering machine with its n-th operation
// throwing, for n = 1, 2, ... until a call completes without reaching n.
// `check` is told whether the call met the throw. Returns how many calls
// threw: the operations the export meets that can throw.
std::size_t WalkThrowingCalls(const std::function<void(Facts&)>& call, const std::function<void(bool)>& check) {
    std::size_t thrown = 0;
    for (std::size_t n = 1;; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n) + " throws");
        Machine machine = AnsweringMachine();
        machine.throwingCall = n;
        bool reached = false;
        bool threw = false;
        {
            ScriptedSystem system(std::move(machine));
            call(WindowsOn(system).self());
            reached = system.calls().size() >= n;
            threw = system.threw();
            EXPECT_TRUE(system.held().empty()) << "still held:" << HeldLines(system);
        }  // the double also fails the test for anything still held here
        check(threw);
        if (!reached) {
            return thrown;
        }
        thrown += threw ? 1 : 0;
    }
}

// Each field of the record is left as the host had it, cleared (its first
// byte NUL), or holds exactly what the full answer writes there; nothing
// outside the fields changes.
template <typename Record>
void ExpectPartOfTheAnswer(const Guarded<Record>& guarded, const Guarded<Record>& full,
                           const std::vector<FieldSpan>& fields) {
    for (const FieldSpan& field : fields) {
        const bool asTheHostHadIt = guarded.Untouched(field);
        const bool cleared = guarded.bytes()[field.offset] == 0;
        const bool answered = guarded.Text(field) == full.Text(field);
        EXPECT_TRUE(asTheHostHadIt || cleared || answered)
            << "field at offset " << field.offset << " holds \"" << guarded.Text(field) << "\", the answer is \""
            << full.Text(field) << "\"";
    }
    guarded.ExpectChangedOnlyWithin(fields);
}

// Walks one record export. `prepare` puts the item asked for into a fresh
// record; the full answer, taken without any throw, is what each field may
// hold after a throw.
template <typename Record>
void WalkRecordExport(void (*logic)(Facts&, Record&), void (*prepare)(Record&), const std::vector<FieldSpan>& fields,
                      std::size_t throwingPoints) {
    Guarded<Record> full;
    prepare(full.record());
    full.Snapshot();
    {
        ScriptedSystem system(AnsweringMachine());
        logic(WindowsOn(system).self(), full.record());
    }
    const std::size_t thrown = WalkThrowingCalls(
        [&](Facts& system) {
            Guarded<Record> guarded;
            prepare(guarded.record());
            guarded.Snapshot();
            AtBoundary([&] { logic(system, guarded.record()); });
            ExpectPartOfTheAnswer(guarded, full, fields);
        },
        [](bool) {});
    EXPECT_EQ(thrown, throwingPoints);
}

void AskForTheSecond(DiskRecord& record) { record.driveNumber = 1; }
void AskForTheSecond(AdapterRecord& record) { record.position = 1; }
template <typename Record>
void AskForNothing(Record&) {}

// The last figure of each walk is how many operations the export meets that
// may throw, releases left out: the drive's open and its two control calls;
// the list's two reads, its block and an inet_addr and inet_ntoa for each of
// the three addresses; the key's two opens, four value queries and the
// processor count; the memory status.
TEST(ThrownFaults, RecordExportsStopAtTheBoundaryWithTheRecordAsFarAsWritten) {
    WalkRecordExport<DiskRecord>(kelvoran::GetHardDiskInfo, AskForTheSecond,
                                 {layout::disk::kModel, layout::disk::kSerial}, 3);
    WalkRecordExport<AdapterRecord>(
        kelvoran::GetAdapterInfo, AskForTheSecond,
        {layout::adapter::kName, layout::adapter::kDescription, layout::adapter::kHardwareAddress,
         layout::adapter::kIpAddress, layout::adapter::kSubnetMask, layout::adapter::kGateway,
         layout::adapter::kTypeLabel},
        9);
    WalkRecordExport<ProcessorBuffer>(kelvoran::GetCPUInfo, AskForNothing,
                                      {layout::processor::kName, layout::processor::kIdentifier,
                                       layout::processor::kVendor, layout::processor::kSummary},
                                      7);
    WalkRecordExport<MemoryBuffer>(kelvoran::GetMemoryInfo, AskForNothing,
                                   {layout::memory::kTotal, layout::memory::kAvailable, layout::memory::kUsed}, 1);
}

struct CountExport {
    const char* name;
    std::int32_t (*logic)(Facts&);
    std::int32_t full;
    std::size_t throwingPoints;
};

struct TextExport {
    const char* name;
    std::string (*logic)(Facts&);
    std::string full;
    std::size_t throwingPoints;
};

// The drive count opens each of the twenty drive numbers; the adapter count
// reads the list twice into one block.
TEST(ThrownFaults, CountsAreZeroUntilTheCallCompletes) {
    for (const CountExport& e : {CountExport{"GetHardDiskNum", kelvoran::GetHardDiskNum, 2, 20},
                                 CountExport{"GetAdapterNum", kelvoran::GetAdapterNum, 2, 3}}) {
        SCOPED_TRACE(e.name);
        std::int32_t result = -1;
        const std::size_t thrown =
            WalkThrowingCalls([&](Facts& system) { result = AtBoundary([&] { return e.logic(system); }); },
                              [&](bool threw) { EXPECT_EQ(result, threw ? 0 : e.full); });
        EXPECT_EQ(thrown, e.throwingPoints);
    }
}

// The address asks for the name, starts the socket library, looks the name
// up and writes the address out.
TEST(ThrownFaults, TextsAreEmptyUntilTheCallCompletes) {
    for (const TextExport& e : {TextExport{"GetHostName", kelvoran::GetHostName, "TESTHOST", 1},
                                TextExport{"GetCurUserName", kelvoran::GetCurUserName, "tester", 1},
                                TextExport{"GetIP", kelvoran::GetIP, "10.1.2.3", 4}}) {
        SCOPED_TRACE(e.name);
        std::string result = "<not called>";
        const std::size_t thrown =
            WalkThrowingCalls([&](Facts& system) { result = AtBoundary([&] { return e.logic(system); }); },
                              [&](bool threw) { EXPECT_EQ(result, threw ? "" : e.full); });
        EXPECT_EQ(thrown, e.throwingPoints);
    }
}

}  // namespace
}  // namespace kelvoran
