#include "records/machine/processor_record.h"

#include <cinttypes>

#include "kelvoran/labels.h"

namespace kelvoran {

void WriteProcessorSummary(TextField field, std::uint32_t megahertz, std::uint32_t processors) {
    const labels::SummaryRow& row = labels::SummaryRowFor(processors);
    if (!row.showsClockRate) {
        BoundedWrite(field, "%s", row.gbk);
        return;
    }
    // The clock rate prints as a signed 32-bit number on every build.
    BoundedWrite(field, "%" PRId32 "%s", static_cast<std::int32_t>(megahertz), row.gbk);
}

void GetCPUInfo(Facts& facts, ProcessorBuffer& buffer) {
    const ProcessorFacts processor = facts.Processor();
    WriteText(TextField{buffer.name, kProcessorNameBytes}, processor.name);
    WriteText(FieldOf(buffer.identifier), processor.identifier);
    WriteText(FieldOf(buffer.vendor), processor.vendor);
    if (processor.megahertz && processor.logicalProcessors) {
        WriteProcessorSummary(FieldOf(buffer.summary), *processor.megahertz, *processor.logicalProcessors);
    }
}

}  // namespace kelvoran
