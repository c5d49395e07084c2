// What a host pays: each of the nine exports of libkelvoran.so on this
// machine, beside its floor, the bare system calls that fact needs
// (floors.c). Almost all of either is the system's own time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "floors.h"
#include "kelvoran/kelvoran.h"

namespace {

constexpr int kFloorAdapters = 512;

// The adapter tables as the floor reads them; static because 512 entries
// are too large for a benchmark's stack, and only one thread runs these.
floor_adapter g_adapters[kFloorAdapters];

void GetAdapterNumNow(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetAdapterNum());
    }
}
BENCHMARK(GetAdapterNumNow)->Name("GetAdapterNum/kelvoran");

void AdaptersFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor_adapters(g_adapters, kFloorAdapters));
    }
}
BENCHMARK(AdaptersFloor)->Name("GetAdapterNum/floor");

void GetAdapterInfoNow(benchmark::State& state) {
    for (auto _ : state) {
        AdapterRecord record{};
        GetAdapterInfo(&record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(GetAdapterInfoNow)->Name("GetAdapterInfo/kelvoran");
BENCHMARK(AdaptersFloor)->Name("GetAdapterInfo/floor");

void GetCPUInfoNow(benchmark::State& state) {
    for (auto _ : state) {
        ProcessorBuffer buffer{};
        GetCPUInfo(&buffer);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(GetCPUInfoNow)->Name("GetCPUInfo/kelvoran");

void ProcessorFloor(benchmark::State& state) {
    for (auto _ : state) {
        struct floor_processor processor;
        floor_processor(&processor);
        benchmark::DoNotOptimize(processor);
    }
}
BENCHMARK(ProcessorFloor)->Name("GetCPUInfo/floor");

void GetMemoryInfoNow(benchmark::State& state) {
    for (auto _ : state) {
        MemoryBuffer buffer{};
        GetMemoryInfo(&buffer);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(GetMemoryInfoNow)->Name("GetMemoryInfo/kelvoran");

void MemoryFloor(benchmark::State& state) {
    for (auto _ : state) {
        unsigned long long total = 0;
        unsigned long long available = 0;
        benchmark::DoNotOptimize(floor_memory(&total, &available));
        benchmark::DoNotOptimize(total + available);
    }
}
BENCHMARK(MemoryFloor)->Name("GetMemoryInfo/floor");

void GetHardDiskNumNow(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetHardDiskNum());
    }
}
BENCHMARK(GetHardDiskNumNow)->Name("GetHardDiskNum/kelvoran");

void DiskCountFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor_disk_count());
    }
}
BENCHMARK(DiskCountFloor)->Name("GetHardDiskNum/floor");

// Drive 0: on a machine where it cannot be opened, the listing and the
// failed open are all either side does.
void GetHardDiskInfoNow(benchmark::State& state) {
    for (auto _ : state) {
        DiskRecord record{};
        GetHardDiskInfo(&record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(GetHardDiskInfoNow)->Name("GetHardDiskInfo/kelvoran");

void DiskIdentifyFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor_disk_identify(0));
    }
}
BENCHMARK(DiskIdentifyFloor)->Name("GetHardDiskInfo/floor");

void GetHostNameNow(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetHostName());
    }
}
BENCHMARK(GetHostNameNow)->Name("GetHostName/kelvoran");

void HostNameFloor(benchmark::State& state) {
    for (auto _ : state) {
        char name[256];
        benchmark::DoNotOptimize(floor_host_name(name, sizeof(name)));
        benchmark::DoNotOptimize(std::string(name));
    }
}
BENCHMARK(HostNameFloor)->Name("GetHostName/floor");

void GetCurUserNameNow(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetCurUserName());
    }
}
BENCHMARK(GetCurUserNameNow)->Name("GetCurUserName/kelvoran");

void UserNameFloor(benchmark::State& state) {
    for (auto _ : state) {
        char name[256];
        benchmark::DoNotOptimize(floor_user_name(name, sizeof(name)));
        benchmark::DoNotOptimize(std::string(name));
    }
}
BENCHMARK(UserNameFloor)->Name("GetCurUserName/floor");

void GetIPNow(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetIP());
    }
}
BENCHMARK(GetIPNow)->Name("GetIP/kelvoran");

void HostAddressFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor_host_address());
    }
}
BENCHMARK(HostAddressFloor)->Name("GetIP/floor");

// The whole inventory as kelvoran-inventory takes it: the count and every
// adapter record, the processor, memory, the count and every drive record,
// and the three names.
void InventoryNow(benchmark::State& state) {
    for (auto _ : state) {
        const int32_t adapters = GetAdapterNum();
        for (int32_t position = 0; position < adapters; ++position) {
            AdapterRecord record{};
            record.position = position;
            GetAdapterInfo(&record);
            benchmark::DoNotOptimize(record);
        }
        ProcessorBuffer processor{};
        GetCPUInfo(&processor);
        MemoryBuffer memory{};
        GetMemoryInfo(&memory);
        const int32_t drives = GetHardDiskNum();
        for (int32_t drive = 0; drive < drives; ++drive) {
            DiskRecord record{};
            record.driveNumber = drive;
            GetHardDiskInfo(&record);
            benchmark::DoNotOptimize(record);
        }
        benchmark::DoNotOptimize(GetHostName());
        benchmark::DoNotOptimize(GetCurUserName());
        benchmark::DoNotOptimize(GetIP());
        benchmark::DoNotOptimize(processor);
        benchmark::DoNotOptimize(memory);
    }
}
BENCHMARK(InventoryNow)->Name("Inventory/kelvoran");

// The same calls' floors: the adapter tables read once for the count and
// once for each record, since the library keeps nothing between calls.
void InventoryFloor(benchmark::State& state) {
    for (auto _ : state) {
        const int adapters = floor_adapters(g_adapters, kFloorAdapters);
        for (int position = 0; position < adapters; ++position) {
            benchmark::DoNotOptimize(floor_adapters(g_adapters, kFloorAdapters));
        }
        struct floor_processor processor;
        floor_processor(&processor);
        unsigned long long total = 0;
        unsigned long long available = 0;
        floor_memory(&total, &available);
        const int drives = floor_disk_count();
        for (int drive = 0; drive < drives; ++drive) {
            benchmark::DoNotOptimize(floor_disk_identify(drive));
        }
        char host[256];
        char user[256];
        floor_host_name(host, sizeof(host));
        floor_user_name(user, sizeof(user));
        benchmark::DoNotOptimize(std::string(host));
        benchmark::DoNotOptimize(std::string(user));
        benchmark::DoNotOptimize(floor_host_address());
        benchmark::DoNotOptimize(processor);
        benchmark::DoNotOptimize(total + available);
    }
}
BENCHMARK(InventoryFloor)->Name("Inventory/floor");

}  // namespace
