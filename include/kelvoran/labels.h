// The library's own texts: the label of each adapter type and the rows of
// the processor summary, as GBK (code page 936) bytes, each with an English
// name that a host program may show beside the label.
#pragma once

#include <cstdint>

namespace kelvoran::labels {

// An adapter type (the MIB_IF_TYPE_ numbers of IP Helper) and its label.
struct AdapterTypeLabel {
    std::uint32_t type;
    const char* gbk;
    const char* english;
};

inline constexpr AdapterTypeLabel kAdapterTypeLabels[] = {
    {1, "\xC6\xE4\xCB\xFC", "other"},
    {6, "\xD2\xD4\xCC\xAB\xCD\xF8", "Ethernet"},
    {9, "\xC1\xEE\xC5\xC6\xBB\xB7", "token ring"},
    {15, "FDDI", "FDDI"},
    {23, "PPP", "PPP"},
    {24, "\xBB\xD8\xC2\xB7", "loopback"},
    {28, "Slip", "SLIP"},
};

// Every type the table does not list gets this label; its type number means
// nothing.
inline constexpr AdapterTypeLabel kUnlistedAdapterType = {0, "\xCE\xB4\xD6\xAA\xC0\xE0\xD0\xCD",
                                                          "type not in the table"};

constexpr const AdapterTypeLabel& AdapterTypeLabelOf(std::uint32_t type) {
    for (const AdapterTypeLabel& label : kAdapterTypeLabels) {
        if (label.type == type) {
            return label;
        }
    }
    return kUnlistedAdapterType;
}

// One row of the processor summary. A row that shows the clock rate is the
// rate in MHz as a signed decimal followed by its text; the error row is its
// text alone.
struct SummaryRow {
    bool showsClockRate;
    const char* gbk;
    const char* english;
};

inline constexpr SummaryRow kSingleCore = {true, " MHz \xB5\xA5\xBA\xCB", "single core"};
inline constexpr SummaryRow kDualCore = {true, " MHz \xCB\xAB\xBA\xCB", "dual core"};
inline constexpr SummaryRow kMultiCore = {true, " MHz \xB6\xE0\xBA\xCB", "multi-core"};
inline constexpr SummaryRow kProcessorInformationError = {false, "CPU\xD0\xC5\xCF\xA2\xB4\xED\xCE\xF3",
                                                          "processor information error"};

// The row for a count of logical processors: one, two to four, five and
// more; a count of none can only be an error.
constexpr const SummaryRow& SummaryRowFor(std::uint32_t processors) {
    if (processors == 1) {
        return kSingleCore;
    }
    if (processors >= 2 && processors <= 4) {
        return kDualCore;
    }
    if (processors >= 5) {
        return kMultiCore;
    }
    return kProcessorInformationError;
}

}  // namespace kelvoran::labels
