#include "memory/meminfo.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string>

namespace kelvoran::linux_layer {

namespace {

// "Name:   12345 kB" lines; a figure without a unit is a count, not bytes,
// and none of those are used here.
std::map<std::string, DWORDLONG, std::less<>> KibibyteFields(std::string_view text) {
    std::map<std::string, DWORDLONG, std::less<>> fields;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || !line.ends_with(" kB")) {
            continue;
        }
        std::string_view figure = line.substr(colon + 1, line.size() - colon - 1 - 3);
        figure.remove_prefix(std::min(figure.find_first_not_of(' '), figure.size()));
        DWORDLONG kibibytes = 0;
        const auto [last, error] = std::from_chars(figure.data(), figure.data() + figure.size(), kibibytes);
        if (error == std::errc() && last == figure.data() + figure.size() && kibibytes <= (~DWORDLONG{0} >> 10)) {
            fields.emplace(std::string(line.substr(0, colon)), kibibytes << 10);
        }
    }
    return fields;
}

DWORDLONG FieldOr(const std::map<std::string, DWORDLONG, std::less<>>& fields, std::string_view name,
                  DWORDLONG fallback) {
    const auto found = fields.find(name);
    return found == fields.end() ? fallback : found->second;
}

}  // namespace

std::optional<MemInfo> ParseMemInfo(std::string_view meminfo) {
    const auto fields = KibibyteFields(meminfo);
    if (!fields.contains("MemTotal")) {
        return std::nullopt;
    }
    MemInfo memory;
    memory.total = fields.find("MemTotal")->second;
    memory.available = FieldOr(fields, "MemAvailable", FieldOr(fields, "MemFree", 0));
    memory.swapTotal = FieldOr(fields, "SwapTotal", 0);
    memory.swapFree = FieldOr(fields, "SwapFree", 0);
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
