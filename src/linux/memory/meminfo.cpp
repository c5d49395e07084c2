#include "memory/meminfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>

#include "text_file.h"

namespace kelvoran::linux_layer {

namespace {

// The figures read, in the order a line's name is matched against them.
enum Figure { kTotal, kAvailable, kFree, kFigureCount };
constexpr std::string_view kFigureNames[kFigureCount] = {"MemTotal", "MemAvailable", "MemFree"};

// A "Name:   12345 kB" figure in bytes; a figure without a unit is a count,
// not bytes, and none of those are used here.
std::optional<std::uint64_t> KibibyteFigure(std::string_view value) {
    if (!value.ends_with(" kB")) {
        return std::nullopt;
    }
    value.remove_suffix(3);
    value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
    std::uint64_t kibibytes = 0;
    const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), kibibytes);
    if (error != std::errc() || last != value.data() + value.size() || kibibytes > (~std::uint64_t{0} >> 10)) {
        return std::nullopt;
    }
    return kibibytes << 10;
}

// The first readable figure of each name, without building a table of
// every line; the lines after both MemTotal and MemAvailable are not
// looked at (the kernel prints them first).
std::array<std::optional<std::uint64_t>, kFigureCount> ReadFigures(std::string_view text) {
    std::array<std::optional<std::uint64_t>, kFigureCount> figures;
    while (!text.empty() && !(figures[kTotal] && figures[kAvailable])) {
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

MemoryFacts ParseMemInfo(std::string_view meminfo) {
    const auto figures = ReadFigures(meminfo);
    return MemoryFacts{figures[kTotal], figures[kAvailable] ? figures[kAvailable] : figures[kFree]};
}

MemoryFacts ReadMemoryFacts(const char* meminfo) {
    const auto text = ReadTextFile(meminfo);
    return text ? ParseMemInfo(*text) : MemoryFacts{};
}

}  // namespace kelvoran::linux_layer
