#include "processor/processor_values.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "processor/cpuinfo.h"
#include "text_file.h"
#include "windows/facts/processor_key.h"

namespace kelvoran::linux_layer {

// The Windows answers this layer gives back are shaped by the Windows layer's constants.
using namespace windows_layer;

namespace {

LONG OpenError(int error) { return error == EACCES || error == EPERM ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND; }

// cpuinfo read as far as processor 0's values need, each piece parsed once
// as it arrives.
struct CpuInfoText {
    std::string text;
    CpuInfoScan scan;
};

LONG ReadCpuInfo(const ProcessorSources& sources, CpuInfoText& cpuinfo) {
    KernelTextFile file(sources.cpuinfo);
    if (!file.open()) {
        return OpenError(errno);
    }
    std::size_t chunk = sources.firstRead;
    cpuinfo.text.reserve(chunk);
    while (true) {
        if (!file.ReadMore(cpuinfo.text, chunk)) {
            return OpenError(errno);
        }
        if (file.atEnd()) {
            cpuinfo.scan.Finish(cpuinfo.text);
            return ERROR_SUCCESS;
        }
        if (cpuinfo.scan.Take(cpuinfo.text)) {
            return ERROR_SUCCESS;
        }
        chunk = sources.laterReads;
    }
}

// cpufreq's base frequency is the rated clock, the nearest thing to what
// Windows stores; the maximum comes next. Each is read only when the one
// before gives nothing.
std::optional<DWORD> CpufreqMegahertz(const char* prefix) {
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

}  // namespace

LONG ReadProcessorValues(const ProcessorSources& sources, std::vector<KeyValue>& values) {
    CpuInfoText cpuinfo;
    if (const LONG status = ReadCpuInfo(sources, cpuinfo); status != ERROR_SUCCESS) {
        return status;
    }
    ProcessorDescription processor = DescribeProcessor(cpuinfo.text, cpuinfo.scan);
    values.reserve(4);
    if (processor.name) {
        values.push_back(StringValue(kProcessorNameValue, std::move(*processor.name)));
    }
    if (processor.identifier) {
        values.push_back(StringValue(kIdentifierValue, std::move(*processor.identifier)));
    }
    if (processor.vendor) {
        values.push_back(StringValue(kVendorValue, std::move(*processor.vendor)));
    }
    // A clock no source gives is 0 rather than missing: virtual machines,
    // arm64 ones above all, commonly have neither cpufreq nor "cpu MHz",
    // and the record would otherwise stop before its identifier.
    const std::optional<DWORD> megahertz = CpufreqMegahertz(sources.cpufreqPrefix);
    values.push_back(DwordValue(kClockValue, megahertz.value_or(processor.megahertz.value_or(0))));
    return ERROR_SUCCESS;
}

CpuInfoReading MeasureCpuInfoReading(const ProcessorSources& sources) {
    CpuInfoText cpuinfo;
    ReadCpuInfo(sources, cpuinfo);
    return {cpuinfo.scan.parsed(), cpuinfo.text.size()};
}

void FillSystemInfo(SYSTEM_INFO& info) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    info.dwNumberOfProcessors = online > 0 ? static_cast<DWORD>(online) : 0;
}

}  // namespace kelvoran::linux_layer
