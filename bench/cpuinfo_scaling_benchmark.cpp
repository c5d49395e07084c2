// Reading processor 0's values as cpuinfo grows: 8 to 1024 records, built
// from captured machines' files and written to temporary files, read by the
// layer's own reader.
//   - arm64 records (no name in any of them): reading stops at the end of
//     processor 0's record, so the cost should not grow with the file.
//   - the 32-bit Arm layout, whose values come once after the last record:
//     the whole file is read, and the cost should grow linearly with it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "processor/processor_facts.h"

namespace {

using kelvoran::linux_layer::ProcessorSources;
using kelvoran::linux_layer::ReadProcessorFacts;

std::string FixtureText(const char* folder) {
    std::ifstream file(std::string(KELVORAN_CPU_FIXTURES) + "/" + folder + "/cpuinfo");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text from the start up to and including the first blank line.
std::string FirstRecord(const std::string& text) { return text.substr(0, text.find("\n\n") + 2); }

// Processor 0's record again for each processor, numbered in turn.
std::string Records(const std::string& record, int count) {
    const std::string rest = record.substr(record.find('\n'));
    std::string text;
    for (int processor = 0; processor < count; ++processor) {
        text += "processor\t: " + std::to_string(processor) + rest;
    }
    return text;
}

std::string Arm64File(int records) { return Records(FirstRecord(FixtureText("arm-A510-A710-A715-X3")), records); }

// The name line, the records, then the values printed once for all.
std::string ArmV7File(int records) {
    const std::string text = FixtureText("armv7");
    const std::size_t firstRecord = text.find("processor");
    const std::size_t afterRecords = text.find("Features");
    const std::string record = text.substr(firstRecord, text.find("\n\n", firstRecord) + 2 - firstRecord);
    return text.substr(0, firstRecord) + Records(record, records) + text.substr(afterRecords);
}

class CpuInfoFile {
public:
    explicit CpuInfoFile(const std::string& text) {
        char pattern[] = "/tmp/kelvoran-cpuinfo-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            folder_ = pattern;
            std::ofstream(folder_ / "cpuinfo", std::ios::binary) << text;
        }
    }
    CpuInfoFile(const CpuInfoFile&) = delete;
    CpuInfoFile& operator=(const CpuInfoFile&) = delete;
    ~CpuInfoFile() {
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }
    std::string cpuinfo() const { return (folder_ / "cpuinfo").string(); }
    std::string cpufreqPrefix() const { return (folder_ / "none-").string(); }

private:
    std::filesystem::path folder_;
};

void ReadValues(benchmark::State& state, std::string (*make)(int)) {
    const CpuInfoFile file(make(static_cast<int>(state.range(0))));
    const std::string cpuinfo = file.cpuinfo();
    const std::string cpufreq = file.cpufreqPrefix();
    const ProcessorSources sources{cpuinfo.c_str(), cpufreq.c_str()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadProcessorFacts(sources));
    }
    state.SetComplexityN(state.range(0));
}

void Arm64Records(benchmark::State& state) { ReadValues(state, Arm64File); }
void ArmV7Records(benchmark::State& state) { ReadValues(state, ArmV7File); }

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->RangeMultiplier(2)->Range(8, 1024)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Arm64Records)->Name("CpuInfoScaling/arm64")->Apply(Sizes)->Complexity();
BENCHMARK(ArmV7Records)->Name("CpuInfoScaling/armv7-values-after-records")->Apply(Sizes)->Complexity();

}  // namespace
