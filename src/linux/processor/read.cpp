/*
 * Describes processor 0 and the machine from the kernel's files and calls. ReadProcessorValues
 * gathers the two cpufreq files and as much of cpuinfo as processor 0 needs, has DescribeProcessor
 * turn them into one description, and returns that as four registry values. FillSystemInfo works
 * apart from this, on sysconf and uname, and shares no state with it.
 */
#include "processor/read.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>

#include "processor/cpuinfo.h"
#include "text_file.h"

namespace kelvoran::linux_layer {

namespace {

constexpr const char* kCpuFrequencyFolder = "/sys/devices/system/cpu/cpu0/cpufreq/";
constexpr const char* kCpuInfo = "/proc/cpuinfo";

// Windows' PROCESSOR_ARCHITECTURE_ numbers for the machine names uname gives.
WORD ArchitectureOf(std::string_view machine) {
    if (machine == "x86_64") {
        return 9;  // AMD64
    }
    // Takes i386, i486, i586 and i686 alike, since the second character is not tested.
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") {
        return 0;  // INTEL
    }
    if (machine == "aarch64") {
        return 12;  // ARM64
    }
    if (machine.starts_with("arm")) {
        return 5;  // ARM
    }
    return 0xFFFF;  // UNKNOWN
}

WORD MachineArchitecture() {
    utsname names{};
    return uname(&names) == 0 ? ArchitectureOf(names.machine) : 0xFFFF;
}

}  // namespace

// The kernel writes cpuinfo a processor at a time, sampling each one's clock
// as it goes; reading stops once processor 0 is described.
std::string ReadProcessorZeroText(const char* path, std::size_t chunk) {
    KernelTextFile file(path);
    std::string text;
    while (!file.atEnd()) {
        // A file that did not open fails here on the first pass, so it gives the same empty text
        // as a read error.
        if (!file.ReadMore(text, chunk)) {
            return {};
        }
        if (file.atEnd()) {
            break;
        }
        // A read can end inside a line, so only complete lines are tested. Each pass tests all the
        // text so far, so a record split between two reads is seen whole.
        if (const auto extent = ProcessorZeroExtent(CompleteLines(text))) {
            text.resize(*extent);
            break;
        }
    }
    return text;
}

std::vector<KeyValue> ReadProcessorValues() {
    const std::string folder = kCpuFrequencyFolder;
    const CpuFrequencyFiles frequency{ReadTextFile(folder + "base_frequency"),
                                      ReadTextFile(folder + "cpuinfo_max_freq")};
    const ProcessorDescription processor = DescribeProcessor(ReadProcessorZeroText(kCpuInfo, kCpuInfoChunk), frequency);
    return {
        StringValue("ProcessorNameString", processor.name),
        StringValue("Identifier", processor.identifier),
        StringValue("VendorIdentifier", processor.vendor),
        DwordValue("~MHz", processor.megahertz),
    };
}

void FillSystemInfo(SYSTEM_INFO& info) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const long pageSize = sysconf(_SC_PAGESIZE);
    info.u.s.wProcessorArchitecture = MachineArchitecture();
    info.dwPageSize = pageSize > 0 ? static_cast<DWORD>(pageSize) : 4096;
    info.dwNumberOfProcessors = online > 0 ? static_cast<DWORD>(online) : 0;
    // The mask has one bit a processor, as far as its width goes.
    constexpr DWORD kMaskBits = sizeof(info.dwActiveProcessorMask) * 8;
    // With 4 processors the mask is (1 << 4) - 1 = 0xF. A shift by the full width is undefined, so
    // from kMaskBits up the mask is set to all ones directly.
    info.dwActiveProcessorMask = info.dwNumberOfProcessors >= kMaskBits
                                     ? ~std::uintptr_t{0}
                                     : (std::uintptr_t{1} << info.dwNumberOfProcessors) - 1;
    info.dwAllocationGranularity = 65536;
}

}  // namespace kelvoran::linux_layer
