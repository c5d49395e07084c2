#include "glosses.h"

#include <charconv>

namespace kelvoran::inventory {

namespace {

struct AdapterTypeLabel {
    int code;  // the adapter's MIB_IF_TYPE_ value
    std::string_view gbk;
    std::string_view english;
};

constexpr AdapterTypeLabel kAdapterTypeLabels[] = {
    {1, "\xC6\xE4\xCB\xFC", "other"},
    {6, "\xD2\xD4\xCC\xAB\xCD\xF8", "Ethernet"},
    {9, "\xC1\xEE\xC5\xC6\xBB\xB7", "token ring"},
    {15, "FDDI", "FDDI"},
    {23, "PPP", "PPP"},
    {24, "\xBB\xD8\xC2\xB7", "loopback"},
    {28, "Slip", "SLIP"},
};
constexpr std::string_view kUnknownAdapterType = "\xCE\xB4\xD6\xAA\xC0\xE0\xD0\xCD";
constexpr std::string_view kUnknownAdapterTypeGloss = "type not in the table";

struct CoreLabel {
    std::string_view gbkSuffix;  // after the clock rate
    std::string_view coreClass;
    std::string_view english;
};

constexpr CoreLabel kCoreLabels[] = {
    {" MHz \xB5\xA5\xBA\xCB", "single", "single core"},
    {" MHz \xCB\xAB\xBA\xCB", "dual", "dual core"},
};
constexpr std::string_view kProcessorError = "CPU\xD0\xC5\xCF\xA2\xB4\xED\xCE\xF3";

std::optional<std::int32_t> WholeDecimal(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

AdapterTypeGloss GlossAdapterType(std::string_view gbkLabel) {
    for (const AdapterTypeLabel& label : kAdapterTypeLabels) {
        if (label.gbk == gbkLabel) {
            return {label.code, label.english, label.english};
        }
    }
    if (gbkLabel == kUnknownAdapterType) {
        return {std::nullopt, std::nullopt, kUnknownAdapterTypeGloss};
    }
    return {};
}

SummaryGloss GlossSummary(std::string_view gbkSummary) {
    if (gbkSummary == kProcessorError) {
        return {std::nullopt, "error", "processor information error"};
    }
    for (const CoreLabel& label : kCoreLabels) {
        if (gbkSummary.ends_with(label.gbkSuffix)) {
            const auto mhz = WholeDecimal(gbkSummary.substr(0, gbkSummary.size() - label.gbkSuffix.size()));
            if (mhz) {
                return {mhz, label.coreClass, label.english};
            }
        }
    }
    return {};
}

}  // namespace kelvoran::inventory
