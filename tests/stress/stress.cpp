// Sixteen threads calling all nine exports at once, round after round, first
// against one scripted machine that they share and then against this
// machine through libkelvoran.so. Every answer must equal the one a single
// thread got before the threads started, and on the scripted machine each
// thread must have released, after every call, all that it acquired. Run
// under ThreadSanitizer, it also proves that the calls share nothing
// unguarded.
//
//   kelvoran_stress [rounds on the scripted machine] [rounds on this machine]
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "double/scripted_system.h"
#include "kelvoran/kelvoran.h"
#include "records/disk/disk_record.h"
#include "records/identity/host_address.h"
#include "records/identity/names.h"
#include "records/machine/memory_figures.h"
#include "records/machine/processor_record.h"
#include "records/network/adapter_record.h"
#include "windows/facts/adapters.h"
#include "windows/facts/drives.h"

namespace kelvoran {
namespace {

using kelvoran::testing::IdentifyWith;
using kelvoran::testing::Machine;
using kelvoran::testing::ScriptedAdapter;
using kelvoran::testing::ScriptedSystem;

constexpr int kThreads = 16;
constexpr int kDefaultScriptedRounds = 25;
constexpr int kDefaultHostRounds = 6;
// Whatever a host left in a record before the call; untouched bytes keep it.
constexpr unsigned char kOldByte = 0x5A;

// The nine exports, bound to one system.
struct Exports {
    std::function<void(AdapterRecord&)> adapterInfo;
    std::function<std::int32_t()> adapterNum;
    std::function<void(ProcessorBuffer&)> cpuInfo;
    std::function<void(DiskRecord&)> hardDiskInfo;
    std::function<std::int32_t()> hardDiskNum;
    std::function<void(MemoryBuffer&)> memoryInfo;
    std::function<std::string()> userName;
    std::function<std::string()> hostName;
    std::function<std::string()> address;
};

// Everything the nine exports answer, for a fixed set of positions and
// drive numbers.
struct Inventory {
    std::vector<AdapterRecord> adapters;
    std::int32_t adapterCount = 0;
    ProcessorBuffer processor;
    std::vector<DiskRecord> disks;
    std::int32_t diskCount = 0;
    MemoryBuffer memory;
    std::string userName;
    std::string hostName;
    std::string address;
};

template <typename Record>
Record OldRecord() {
    Record record;
    std::memset(static_cast<void*>(&record), kOldByte, sizeof(record));
    return record;
}

// Positions and drive numbers around and beyond what exists, so that both
// filled and untouched records are compared.
const std::vector<std::int32_t> kPositions = {-1, 0, 1, 2, 3, 4, 20};
const std::vector<std::int32_t> kDriveNumbers = {-1, 0, 1, 2, 3, 5, 19, 20};

// After each call, `afterCall` names what the calling thread still holds.
Inventory TakeInventory(const Exports& exports, const std::function<void(const char*)>& afterCall) {
    Inventory inventory;
    for (const std::int32_t position : kPositions) {
        AdapterRecord record = OldRecord<AdapterRecord>();
        record.position = position;
        exports.adapterInfo(record);
        afterCall("GetAdapterInfo");
        inventory.adapters.push_back(record);
    }
    inventory.adapterCount = exports.adapterNum();
    afterCall("GetAdapterNum");
    inventory.processor = OldRecord<ProcessorBuffer>();
    exports.cpuInfo(inventory.processor);
    afterCall("GetCPUInfo");
    for (const std::int32_t number : kDriveNumbers) {
        DiskRecord record = OldRecord<DiskRecord>();
        record.driveNumber = number;
        exports.hardDiskInfo(record);
        afterCall("GetHardDiskInfo");
        inventory.disks.push_back(record);
    }
    inventory.diskCount = exports.hardDiskNum();
    afterCall("GetHardDiskNum");
    inventory.memory = OldRecord<MemoryBuffer>();
    exports.memoryInfo(inventory.memory);
    afterCall("GetMemoryInfo");
    inventory.userName = exports.userName();
    afterCall("GetCurUserName");
    inventory.hostName = exports.hostName();
    afterCall("GetHostName");
    inventory.address = exports.address();
    afterCall("GetIP");
    return inventory;
}

template <typename Record>
bool SameBytes(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

template <typename Record>
bool SameRecords(const std::vector<Record>& a, const std::vector<Record>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameBytes(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

bool IsDecimal(const char* field, std::size_t width) {
    const std::size_t length = strnlen(field, width);
    if (length == 0 || length == width) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(field[i]))) {
            return false;
        }
    }
    return true;
}

// Available memory moves while the threads run, and used with it; the
// total does not.
bool SameMemory(const MemoryBuffer& got, const MemoryBuffer& baseline, bool memoryMoves) {
    if (!memoryMoves) {
        return SameBytes(got, baseline);
    }
    return std::memcmp(got.total, baseline.total, sizeof(got.total)) == 0 &&
           IsDecimal(got.available, sizeof(got.available)) && IsDecimal(got.used, sizeof(got.used));
}

// The first export whose answer differs, or null when all are equal.
const char* FirstDifference(const Inventory& got, const Inventory& baseline, bool memoryMoves) {
    if (!SameRecords(got.adapters, baseline.adapters))
        return "GetAdapterInfo";
    if (got.adapterCount != baseline.adapterCount)
        return "GetAdapterNum";
    if (!SameBytes(got.processor, baseline.processor))
        return "GetCPUInfo";
    if (!SameRecords(got.disks, baseline.disks))
        return "GetHardDiskInfo";
    if (got.diskCount != baseline.diskCount)
        return "GetHardDiskNum";
    if (!SameMemory(got.memory, baseline.memory, memoryMoves))
        return "GetMemoryInfo";
    if (got.userName != baseline.userName)
        return "GetCurUserName";
    if (got.hostName != baseline.hostName)
        return "GetHostName";
    if (got.address != baseline.address)
        return "GetIP";
    return nullptr;
}

class Failures {
public:
    void Add(const std::string& what) {
        const std::lock_guard lock(mutex_);
        if (++count_ <= 10) {
            std::fprintf(stderr, "stress: %s\n", what.c_str());
        }
    }
    int count() const {
        const std::lock_guard lock(mutex_);
        return count_;
    }

private:
    mutable std::mutex mutex_;
    int count_ = 0;
};

// Runs `rounds` inventories on each of the threads, all released at once,
// and compares each with the baseline.
void Hammer(const char* label, const Exports& exports, int rounds, bool memoryMoves,
            const std::function<std::vector<std::string>()>& heldByThisThread, Failures& failures) {
    const auto noteHeld = [&](const char* operation) {
        for (const std::string& line : heldByThisThread()) {
            failures.Add(std::string(label) + ": " + operation + " still holds " + line);
        }
    };
    const Inventory baseline = TakeInventory(exports, noteHeld);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round) {
                const Inventory got = TakeInventory(exports, noteHeld);
                if (const char* differs = FirstDifference(got, baseline, memoryMoves)) {
                    failures.Add(std::string(label) + ": thread " + std::to_string(t) + ", round " +
                                 std::to_string(round) + ": " + differs + " differs from the single-threaded answer");
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::printf("%s: %d threads x %d rounds of the nine exports (%zu adapter positions, %zu drive numbers)\n", label,
                kThreads, rounds, kPositions.size(), kDriveNumbers.size());
}

// A machine with something at every turn: drives that open and do not, a
// packet device, a model too long for its field, an identify that fails and
// a drive past the counted numbers; several adapters; several addresses.
Machine RichMachine() {
    Machine machine;
    machine.drives[0].identify = IdentifyWith("WD-WCC4E1234567", "WDC WD10EZEX-08WN4A0");
    machine.drives[1].opens = false;
    machine.drives[2].deviceMap = 0x10;
    machine.drives[2].identify = IdentifyWith("PACKET0001", "Virtual DVD-ROM");
    machine.drives[3].identify = IdentifyWith("SN3", "A Model Number Forty Characters Long Yes");
    machine.drives[5].identifyFails = true;
    machine.drives[19].identify = IdentifyWith("  LEADING", "Last Counted");
    machine.drives[20].identify = IdentifyWith("SN20", "Never Counted");
    machine.adapters = {
        ScriptedAdapter{"{4D36E972-0001}",
                        "Intel(R) Ethernet",
                        {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E},
                        MIB_IF_TYPE_ETHERNET,
                        "192.168.1.10",
                        "255.255.255.0",
                        "192.168.1.1"},
        ScriptedAdapter{"{4D36E972-0002}",
                        "Wireless",
                        {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF},
                        71,
                        "10.0.0.5",
                        "255.0.0.0",
                        "10.0.0.1"},
        ScriptedAdapter{"{4D36E972-0003}", "Loopback", {}, MIB_IF_TYPE_LOOPBACK, "127.0.0.1", "255.0.0.0", ""},
        ScriptedAdapter{
            std::string(259, 'n'), "Name too long", {1, 2, 3, 4, 5, 6}, MIB_IF_TYPE_PPP, "bogus", "0.0.0.0", "0.0.0.0"},
    };
    machine.resolver["TESTHOST"] = {"192.168.1.10", "10.0.0.5", "127.0.0.1"};
    return machine;
}

Exports ScriptedExports(ScriptedSystem& system) {
    return Exports{
        [&](AdapterRecord& r) { kelvoran::GetAdapterInfo(WindowsOn(system).self(), r); },
        [&] { return kelvoran::GetAdapterNum(WindowsOn(system).self()); },
        [&](ProcessorBuffer& b) { kelvoran::GetCPUInfo(WindowsOn(system).self(), b); },
        [&](DiskRecord& r) { kelvoran::GetHardDiskInfo(WindowsOn(system).self(), r); },
        [&] { return kelvoran::GetHardDiskNum(WindowsOn(system).self()); },
        [&](MemoryBuffer& b) { kelvoran::GetMemoryInfo(WindowsOn(system).self(), b); },
        [&] { return kelvoran::GetCurUserName(WindowsOn(system).self()); },
        [&] { return kelvoran::GetHostName(WindowsOn(system).self()); },
        [&] { return kelvoran::GetIP(WindowsOn(system).self()); },
    };
}

Exports LibraryExports() {
    return Exports{
        [](AdapterRecord& r) { ::GetAdapterInfo(&r); },
        [] { return ::GetAdapterNum(); },
        [](ProcessorBuffer& b) { ::GetCPUInfo(&b); },
        [](DiskRecord& r) { ::GetHardDiskInfo(&r); },
        [] { return ::GetHardDiskNum(); },
        [](MemoryBuffer& b) { ::GetMemoryInfo(&b); },
        [] { return ::GetCurUserName(); },
        [] { return ::GetHostName(); },
        [] { return ::GetIP(); },
    };
}

int RoundsFrom(int argc, char** argv, int index, int fallback) {
    return argc > index ? std::atoi(argv[index]) : fallback;
}

}  // namespace
}  // namespace kelvoran

int main(int argc, char** argv) {
    using namespace kelvoran;
    const int scriptedRounds = RoundsFrom(argc, argv, 1, kDefaultScriptedRounds);
    const int hostRounds = RoundsFrom(argc, argv, 2, kDefaultHostRounds);
    Failures failures;
    {
        ScriptedSystem system(RichMachine());
        Hammer(
            "scripted machine", ScriptedExports(system), scriptedRounds, false,
            [&] { return system.heldByThisThread(); }, failures);
        for (const std::string& line : system.held()) {
            failures.Add("scripted machine: still held after all threads: " + line);
        }
    }
    // The library keeps nothing for a caller to hold, so there is nothing to
    // account for between calls; its descriptors are the soak's business.
    Hammer(
        "libkelvoran.so", LibraryExports(), hostRounds, true, [] { return std::vector<std::string>{}; }, failures);
    if (failures.count() > 0) {
        std::fprintf(stderr, "stress: %d failure(s)\n", failures.count());
        return 1;
    }
    return 0;
}
