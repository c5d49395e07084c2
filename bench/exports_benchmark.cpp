// What a host pays: the nine exports on this machine's system layer, where
// almost all of the time is the system's own (netlink, /proc, /sys, the
// resolver).
#include <benchmark/benchmark.h>

#include "kelvoran/kelvoran.h"

namespace {

void ExportGetAdapterNum(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetAdapterNum());
    }
}
BENCHMARK(ExportGetAdapterNum);

void ExportGetAdapterInfo(benchmark::State& state) {
    for (auto _ : state) {
        AdapterRecord record{};
        GetAdapterInfo(&record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(ExportGetAdapterInfo);

void ExportGetCPUInfo(benchmark::State& state) {
    for (auto _ : state) {
        ProcessorBuffer buffer{};
        GetCPUInfo(&buffer);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(ExportGetCPUInfo);

void ExportGetMemoryInfo(benchmark::State& state) {
    for (auto _ : state) {
        MemoryBuffer buffer{};
        GetMemoryInfo(&buffer);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(ExportGetMemoryInfo);

void ExportGetHardDiskNum(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetHardDiskNum());
    }
}
BENCHMARK(ExportGetHardDiskNum);

void ExportGetHardDiskInfo(benchmark::State& state) {
    for (auto _ : state) {
        DiskRecord record{};
        GetHardDiskInfo(&record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(ExportGetHardDiskInfo);

void ExportGetHostName(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetHostName());
    }
}
BENCHMARK(ExportGetHostName);

void ExportGetCurUserName(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetCurUserName());
    }
}
BENCHMARK(ExportGetCurUserName);

void ExportGetIP(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetIP());
    }
}
BENCHMARK(ExportGetIP);

}  // namespace
