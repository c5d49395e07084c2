// Each export's logic on a scripted machine, apart from any real system.
// The scripted machine logs every call with its arguments, and that
// bookkeeping is most of these figures: they bound the logic's own cost
// from above.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "double/scripted_system.h"
#include "records/disk/disk_record.h"
#include "records/disk/identify_text.h"
#include "records/identity/host_address.h"
#include "records/machine/processor_record.h"
#include "records/network/adapter_record.h"
#include "windows/facts/drives.h"

namespace kelvoran {
namespace {

using testing::IdentifyBlock;
using testing::IdentifyWith;
using testing::Machine;
using testing::ScriptedAdapter;
using testing::ScriptedDrive;
using testing::ScriptedSystem;

// Four drives, numbered 0 to 3, and eight adapters, at positions 0 to 7. The benchmarks below ask
// for drive 2 and position 7, so both must stay within these counts.
Machine RichMachine() {
    Machine machine;
    for (int number = 0; number < 4; ++number) {
        ScriptedDrive drive;
        drive.identify = IdentifyWith("  S3EVNX0K" + std::to_string(number), "Samsung SSD 860 EVO 500GB");
        machine.drives[number] = drive;
    }
    for (int i = 0; i < 8; ++i) {
        ScriptedAdapter adapter;
        adapter.name = "{0000000" + std::to_string(i) + "-0000-0000-0000-4E6574446576}";
        adapter.description = "Intel(R) Ethernet Connection I219-V #" + std::to_string(i);
        adapter.address = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, static_cast<BYTE>(i)};
        adapter.ipAddress = "192.0.2." + std::to_string(10 + i);
        adapter.ipMask = "255.255.255.0";
        adapter.gateway = "192.0.2.1";
        machine.adapters.push_back(adapter);
    }
    machine.resolver["TESTHOST"] = {"192.0.2.10", "198.18.0.1"};
    return machine;
}

// Building the block and widening it to words happen once, before the loop, so only the extraction
// is timed.
void IdentifyTextExtraction(benchmark::State& state) {
    const IdentifyBlock block = IdentifyWith("  S3EVNX0K123456", "Samsung SSD 860 EVO 500GB");
    std::uint8_t data[512];
    // The block must not be longer than the 512 bytes of data, since the copy has no other bound.
    std::copy(block.begin(), block.end(), data);
    const IdentifyWords words = WidenIdentifyData(data);
    ExtractBuffer buffer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExtractIdentifyText(words, kModelFirstWord, kModelLastWord, buffer));
    }
}
BENCHMARK(IdentifyTextExtraction);

// One scripted machine for a whole run: its call log grows, so the
// machine is remade every so many iterations, outside the timing.
template <typename Call>
void OnScriptedMachine(benchmark::State& state, Call call) {
    // Kept unchanged beside the system, so every remade system starts from the same drives,
    // adapters and resolver answers.
    const Machine machine = RichMachine();
    auto system = std::make_unique<ScriptedSystem>(machine);
    int calls = 0;
    for (auto _ : state) {
        call(*system);
        // The counter restarts with each new system, so 2500 iterations remake it twice, after
        // calls 1000 and 2000. Pausing the timer has a cost of its own, which this spreads over a
        // thousand calls.
        if (++calls == 1000) {
            state.PauseTiming();
            system = std::make_unique<ScriptedSystem>(machine);
            calls = 0;
            state.ResumeTiming();
        }
    }
}

void DiskRecordLogic(benchmark::State& state) {
    OnScriptedMachine(state, [](testing::ScriptedSystem& system) {
        DiskRecord record{};
        record.driveNumber = 2;
        GetHardDiskInfo(testing::WindowsOn(system).self(), record);
        benchmark::DoNotOptimize(record);
    });
}
BENCHMARK(DiskRecordLogic);

void DriveCountLogic(benchmark::State& state) {
    OnScriptedMachine(state, [](testing::ScriptedSystem& system) {
        benchmark::DoNotOptimize(GetHardDiskNum(testing::WindowsOn(system).self()));
    });
}
BENCHMARK(DriveCountLogic);

void AdapterRecordLogic(benchmark::State& state) {
    OnScriptedMachine(state, [](testing::ScriptedSystem& system) {
        AdapterRecord record{};
        record.position = 7;
        GetAdapterInfo(testing::WindowsOn(system).self(), record);
        benchmark::DoNotOptimize(record);
    });
}
BENCHMARK(AdapterRecordLogic);

void ProcessorRecordLogic(benchmark::State& state) {
    OnScriptedMachine(state, [](testing::ScriptedSystem& system) {
        ProcessorBuffer buffer{};
        GetCPUInfo(testing::WindowsOn(system).self(), buffer);
        benchmark::DoNotOptimize(buffer);
    });
}
BENCHMARK(ProcessorRecordLogic);

void HostAddressLogic(benchmark::State& state) {
    OnScriptedMachine(state, [](testing::ScriptedSystem& system) {
        benchmark::DoNotOptimize(GetIP(testing::WindowsOn(system).self()));
    });
}
BENCHMARK(HostAddressLogic);

}  // namespace
}  // namespace kelvoran
