// What the library's own Chinese labels say, for readers who do not read
// them: the adapter type's code and English name, and the processor
// summary's clock rate and core class. Labels are matched by their exact GBK
// bytes, as the library writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvoran::inventory {

struct AdapterTypeGloss {
    std::optional<int> code;                  // null for the unknown-type label
    std::optional<std::string_view> english;  // null for the unknown-type label
    std::string_view gloss;                   // English words for the table; empty if unknown
};

AdapterTypeGloss GlossAdapterType(std::string_view gbkLabel);

struct SummaryGloss {
    std::optional<std::int32_t> mhz;
    std::optional<std::string_view> coreClass;  // "single", "dual", "multi" or "error"
    std::string_view gloss;                     // English words for the table; empty if unknown
};

// "800 MHz 单核", "1995 MHz 双核", "2600 MHz 多核", or the error text for a
// processor count of none, which carries no number.
SummaryGloss GlossSummary(std::string_view gbkSummary);

}  // namespace kelvoran::inventory
