// What a host reads in the processor summary for a clock rate in MHz and a
// number of logical processors: the documented rows, stated literally in GBK,
// for tests that check the library against the machine.
#pragma once

#include <cstdint>
#include <string>

namespace kelvoran::testing {

inline std::string ExpectedProcessorSummary(std::uint32_t megahertz, unsigned long processors) {
    const std::string rate = std::to_string(static_cast<std::int32_t>(megahertz)) + " MHz ";
    if (processors == 1) {
        return rate + "\xB5\xA5\xBA\xCB";  // single core
    }
    if (processors >= 2 && processors <= 4) {
        return rate + "\xCB\xAB\xBA\xCB";  // dual core
    }
    if (processors >= 5) {
        return rate + "\xB6\xE0\xBA\xCB";  // multi-core
    }
    return "CPU\xD0\xC5\xCF\xA2\xB4\xED\xCE\xF3";  // processor information error
}

}  // namespace kelvoran::testing
