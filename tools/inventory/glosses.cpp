/*
 * Translates the library's GBK labels by comparing bytes with the tables in labels.h. Adapter
 * types must match whole, while a processor summary may match by its ending, with the clock rate
 * read from what precedes it. Text that matches nothing gives an empty gloss.
 */
#include "glosses.h"

#include <charconv>

#include "kelvoran/labels.h"

namespace kelvoran::inventory {

namespace {

// Each summary row the library writes, and the class the JSON names it by.
struct CoreClass {
    const labels::SummaryRow& row;
    std::string_view name;
};

constexpr CoreClass kCoreClasses[] = {
    {labels::kSingleCore, "single"},
    {labels::kDualCore, "dual"},
    {labels::kMultiCore, "multi"},
    {labels::kProcessorInformationError, "error"},
};

std::optional<std::int32_t> WholeDecimal(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "800" passes, while "800 ", an empty text and
    // 2147483648, which overflows 32 bits, do not.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

AdapterTypeGloss GlossAdapterType(std::string_view gbkLabel) {
    for (const labels::AdapterTypeLabel& label : labels::kAdapterTypeLabels) {
        if (label.gbk == gbkLabel) {
            return {static_cast<int>(label.type), label.english, label.english};
        }
    }
    // This label is known but stands for no single type, so it gets words for the table and
    // neither code nor name.
    if (gbkLabel == labels::kUnlistedAdapterType.gbk) {
        return {std::nullopt, std::nullopt, labels::kUnlistedAdapterType.english};
    }
    return {};
}

SummaryGloss GlossSummary(std::string_view gbkSummary) {
    for (const CoreClass& coreClass : kCoreClasses) {
        const std::string_view text = coreClass.row.gbk;
        if (!coreClass.row.showsClockRate) {
            if (gbkSummary == text) {
                return {std::nullopt, coreClass.name, coreClass.row.english};
            }
            continue;
        }
        // For "800 MHz 单核" the row's text is cut from the end and 800 is left. A remainder that is
        // no number moves on to the next row.
        if (gbkSummary.ends_with(text)) {
            if (const auto mhz = WholeDecimal(gbkSummary.substr(0, gbkSummary.size() - text.size()))) {
                return {mhz, coreClass.name, coreClass.row.english};
            }
        }
    }
    return {};
}

}  // namespace kelvoran::inventory
