// The library's own texts: the label of each adapter type and the rows of
// the processor summary, as GBK (code page 936) bytes, each with an English
// name that a host program may show beside the label and the same text as
// UTF-8.
#pragma once

#include <cstdint>

namespace kelvoran::labels {

// An adapter type (the MIB_IF_TYPE_ numbers of IP Helper) and its label.
struct AdapterTypeLabel {
    std::uint32_t type;
    const char* gbk;
    const char* english;
    // The label's own text as UTF-8, for a host that prints UTF-8.
    const char* utf8;
};

inline constexpr AdapterTypeLabel kAdapterTypeLabels[] = {
    {1, "\xC6\xE4\xCB\xFC", "other", "\xE5\x85\xB6\xE5\xAE\x83"},
    {6, "\xD2\xD4\xCC\xAB\xCD\xF8", "Ethernet", "\xE4\xBB\xA5\xE5\xA4\xAA\xE7\xBD\x91"},
    {9, "\xC1\xEE\xC5\xC6\xBB\xB7", "token ring", "\xE4\xBB\xA4\xE7\x89\x8C\xE7\x8E\xAF"},
    {15, "FDDI", "FDDI", "FDDI"},
    {23, "PPP", "PPP", "PPP"},
    {24, "\xBB\xD8\xC2\xB7", "loopback", "\xE5\x9B\x9E\xE8\xB7\xAF"},
    {28, "Slip", "SLIP", "Slip"},
};

// Every type the table does not list gets this label; its type number means
// nothing.
inline constexpr AdapterTypeLabel kUnlistedAdapterType = {
    0, "\xCE\xB4\xD6\xAA\xC0\xE0\xD0\xCD", "type not in the table", "\xE6\x9C\xAA\xE7\x9F\xA5\xE7\xB1\xBB\xE5\x9E\x8B"};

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
    // The row's own text as UTF-8.
    const char* utf8;
};

inline constexpr SummaryRow kSingleCore = {true, " MHz \xB5\xA5\xBA\xCB", "single core",
                                           " MHz \xE5\x8D\x95\xE6\xA0\xB8"};
inline constexpr SummaryRow kDualCore = {true, " MHz \xCB\xAB\xBA\xCB", "dual core", " MHz \xE5\x8F\x8C\xE6\xA0\xB8"};
inline constexpr SummaryRow kMultiCore = {true, " MHz \xB6\xE0\xBA\xCB", "multi-core", " MHz \xE5\xA4\x9A\xE6\xA0\xB8"};
inline constexpr SummaryRow kProcessorInformationError = {false, "CPU\xD0\xC5\xCF\xA2\xB4\xED\xCE\xF3",
                                                          "processor information error",
                                                          "CPU\xE4\xBF\xA1\xE6\x81\xAF\xE9\x94\x99\xE8\xAF\xAF"};

// Every row, for a host that reads a summary back.
inline constexpr const SummaryRow* kSummaryRows[] = {&kSingleCore, &kDualCore, &kMultiCore,
                                                     &kProcessorInformationError};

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
