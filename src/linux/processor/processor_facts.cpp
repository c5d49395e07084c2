#include "processor/processor_facts.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "processor/cpuinfo.h"
#include "text_file.h"

namespace kelvoran::linux_layer {

namespace {

// cpuinfo read as far as processor 0's values need, each piece parsed once
// as it arrives.
struct CpuInfoText {
    std::string text;
    CpuInfoScan scan;
};

// False when the file cannot be opened or read: it then gives no values.
bool ReadCpuInfo(const ProcessorSources& sources, CpuInfoText& cpuinfo) {
    KernelTextFile file(sources.cpuinfo);
    if (!file.open()) {
        return false;
    }
    std::size_t chunk = sources.firstRead;
    cpuinfo.text.reserve(chunk);
    while (true) {
        if (!file.ReadMore(cpuinfo.text, chunk)) {
            return false;
        }
        if (file.atEnd()) {
            cpuinfo.scan.Finish(cpuinfo.text);
            return true;
        }
        if (cpuinfo.scan.Take(cpuinfo.text)) {
            return true;
        }
        chunk = sources.laterReads;
    }
}

ProcessorDescription DescribeCpuInfo(const ProcessorSources& sources) {
    CpuInfoText cpuinfo;
    if (!ReadCpuInfo(sources, cpuinfo)) {
        return {};
    }
    return DescribeProcessor(cpuinfo.text, cpuinfo.scan);
}

// cpufreq's base frequency is the rated clock, the nearest thing to what
// Windows stores; the maximum comes next. Each is read only when the one
// before gives nothing.
std::optional<std::uint32_t> CpufreqMegahertz(const char* prefix) {
    for (const char* name : {"base_frequency", "cpuinfo_max_freq"}) {
        char path[PATH_MAX];
        if (std::snprintf(path, sizeof(path), "%s%s", prefix, name) >= static_cast<int>(sizeof(path))) {
            continue;
        }
        if (const auto kilohertz = ReadTextFile(path)) {
            if (const auto megahertz = MegahertzFromKilohertz(*kilohertz)) {
                return megahertz;
            }
        }
    }
    return std::nullopt;
}

// A clock no source gives is 0 rather than missing: virtual machines,
// arm64 ones above all, commonly have neither cpufreq nor "cpu MHz", and
// the summary still shows their processor count.
std::uint32_t ClockOrZero(std::optional<std::uint32_t> cpufreq, std::optional<std::uint32_t> cpuMhz) {
    return cpufreq.value_or(cpuMhz.value_or(0));
}

std::optional<std::uint32_t> OnlineProcessors() {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(online)) : std::nullopt;
}

}  // namespace

ProcessorFacts ReadProcessorFacts(const ProcessorSources& sources) {
    ProcessorDescription processor = DescribeCpuInfo(sources);
    return ProcessorFacts{std::move(processor.name), std::move(processor.identifier), std::move(processor.vendor),
                          ClockOrZero(CpufreqMegahertz(sources.cpufreqPrefix), processor.megahertz),
                          OnlineProcessors()};
}

CpuInfoReading MeasureCpuInfoReading(const ProcessorSources& sources) {
    CpuInfoText cpuinfo;
    ReadCpuInfo(sources, cpuinfo);
    return {cpuinfo.scan.parsed(), cpuinfo.text.size()};
}

}  // namespace kelvoran::linux_layer
