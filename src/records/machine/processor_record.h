// Processor 0: name, identifier, vendor and a clock-and-core summary.
#pragma once

#include <cstdint>

#include "facts/facts.h"
#include "kelvoran/kelvoran.h"
#include "records/text_field.h"

namespace kelvoran {

// The summary for a clock rate and a processor count, in GBK.
void WriteProcessorSummary(TextField field, std::uint32_t megahertz, std::uint32_t processors);

// Writes each fact that is present into its field; the name goes into the
// first kProcessorNameBytes bytes of its field, and the summary is written
// only when both the clock and the processor count are known.
void GetCPUInfo(Facts& facts, ProcessorBuffer& buffer);

}  // namespace kelvoran
