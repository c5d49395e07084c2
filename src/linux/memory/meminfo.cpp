#include "memory/meminfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>

namespace kelvoran::linux_layer {

namespace {

// The figures read, in the order a line's name is matched against them.
enum Figure { kTotal, kAvailable, kFree, kSwapTotal, kSwapFree, kFigureCount };
constexpr std::string_view kFigureNames[kFigureCount] = {"MemTotal", "MemAvailable", "MemFree", "SwapTotal",
                                                         "SwapFree"};

// A "Name:   12345 kB" figure in bytes; a figure without a unit is a count,
// not bytes, and none of those are used here.
std::optional<DWORDLONG> KibibyteFigure(std::string_view value) {
    if (!value.ends_with(" kB")) {
        return std::nullopt;
    }
    value.remove_suffix(3);
    value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
    DWORDLONG kibibytes = 0;
    const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), kibibytes);
    if (error != std::errc() || last != value.data() + value.size() || kibibytes > (~DWORDLONG{0} >> 10)) {
        return std::nullopt;
    }
    return kibibytes << 10;
}

// The first readable figure of each name, without building a table of
// every line.
std::array<std::optional<DWORDLONG>, kFigureCount> ReadFigures(std::string_view text) {
    std::array<std::optional<DWORDLONG>, kFigureCount> figures;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const auto known = std::find(std::begin(kFigureNames), std::end(kFigureNames), line.substr(0, colon));
        if (known == std::end(kFigureNames)) {
            continue;
        }
        auto& figure = figures[static_cast<std::size_t>(known - std::begin(kFigureNames))];
        if (!figure) {
            figure = KibibyteFigure(line.substr(colon + 1));
        }
    }
    return figures;
}

}  // namespace

std::optional<MemInfo> ParseMemInfo(std::string_view meminfo) {
    const auto figures = ReadFigures(meminfo);
    if (!figures[kTotal]) {
        return std::nullopt;
    }
    MemInfo memory;
    memory.total = *figures[kTotal];
    memory.available = figures[kAvailable].value_or(figures[kFree].value_or(0));
    memory.swapTotal = figures[kSwapTotal].value_or(0);
    memory.swapFree = figures[kSwapFree].value_or(0);
    return memory;
}

void FillMemoryStatus(const MemInfo& memory, MEMORYSTATUSEX& status) {
    const DWORDLONG used = memory.total > memory.available ? memory.total - memory.available : 0;
    status.dwMemoryLoad = memory.total == 0 ? 0 : static_cast<DWORD>(used * 100 / memory.total);
    status.ullTotalPhys = memory.total;
    status.ullAvailPhys = memory.available;
    status.ullTotalPageFile = memory.total + memory.swapTotal;
    status.ullAvailPageFile = memory.available + memory.swapFree;
    status.ullTotalVirtual = 0;
    status.ullAvailVirtual = 0;
    status.ullAvailExtendedVirtual = 0;
}

}  // namespace kelvoran::linux_layer
