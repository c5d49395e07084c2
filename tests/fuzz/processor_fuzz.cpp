// The processor's registry key as the fuzzer describes it: whether it opens
// on each of the two opens, and each value's type and raw bytes, of any
// length, terminator or none. The processor count may be any value.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "double/scripted_system.h"
#include "fuzz_bytes.h"
#include "record_check.h"
#include "records/machine/processor_record.h"

namespace kelvoran::fuzzing {
namespace {

using testing::Machine;
using testing::RegistryValue;
using testing::ScriptedSystem;
using testing::SharedMachine;

// Longer than every field, so that values overflow each of them.
constexpr std::size_t kLongestValue = 300;
constexpr const char* kValueNames[] = {"ProcessorNameString", "~MHz", "Identifier", "VendorIdentifier"};

constexpr FieldSpan kNameRead{offsetof(ProcessorBuffer, name), kProcessorNameBytes};
constexpr FieldSpan kIdentifier{offsetof(ProcessorBuffer, identifier), sizeof(ProcessorBuffer::identifier)};
constexpr FieldSpan kVendor{offsetof(ProcessorBuffer, vendor), sizeof(ProcessorBuffer::vendor)};
constexpr FieldSpan kSummary{offsetof(ProcessorBuffer, summary), sizeof(ProcessorBuffer::summary)};

// Mostly the registry's own types (REG_NONE to REG_QWORD); sometimes any.
DWORD ValueType(FuzzBytes& in) {
    const std::uint8_t choice = in.Byte();
    return choice < 0x80 ? choice % 12 : in.Word();
}

Machine ProcessorKey(FuzzBytes& in) {
    Machine machine;
    const std::uint8_t flags = in.Byte();
    machine.processorKeyExists = !Bit(flags, 0);
    machine.processorKeyOpenExFails = Bit(flags, 1);
    const std::uint8_t count = in.Byte();
    machine.processors = count < 0x80 ? count % 9 : in.Word();
    machine.processorValues.clear();
    const std::uint8_t present = in.Byte();
    for (unsigned i = 0; i < std::size(kValueNames); ++i) {
        if (Bit(present, i)) {
            continue;  // the value is absent
        }
        RegistryValue value;
        value.type = ValueType(in);
        value.bytes = in.Bytes(kLongestValue);
        machine.processorValues[kValueNames[i]] = value;
    }
    return machine;
}

// Queries that fail whether the value is stored or not, success without an
// answer included; they follow the record's bytes, so the seeds need none.
void ValueErrors(FuzzBytes& in, Machine& machine) {
    constexpr LONG kErrors[] = {ERROR_SUCCESS, ERROR_MORE_DATA, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
                                ERROR_INVALID_DATA};
    const std::uint8_t failing = in.Byte();
    for (unsigned i = 0; i < std::size(kValueNames); ++i) {
        if (Bit(failing, i)) {
            const std::uint8_t choice = in.Byte();
            machine.processorValueErrors[kValueNames[i]] =
                choice < 0x80 ? kErrors[choice % std::size(kErrors)] : static_cast<LONG>(in.Word());
        }
    }
}

// A text field written from a value holds a prefix of that value's text:
// all of it, the part that fitted, or nothing.
void RequireFromValue(const HostRecord<ProcessorBuffer>& host, const Machine& machine, const char* name,
                      FieldSpan field) {
    if (!host.Changed(field) || machine.processorValueErrors.count(name) != 0) {
        return;  // a query failing with success answers nothing, so old bytes may stand
    }
    const auto found = machine.processorValues.find(name);
    const std::string value = found == machine.processorValues.end()
                                  ? std::string()
                                  : std::string(found->second.bytes.begin(), found->second.bytes.end());
    const std::string shown = host.Text(field);
    Require(value.compare(0, shown.size(), shown) == 0 && shown.find('\0') == std::string::npos,
            "a field holds what its value does not", field.offset);
}

void CheckProcessorBuffer(const SharedMachine& shared, const std::uint8_t (&prefill)[sizeof(ProcessorBuffer)]) {
    const Machine& machine = *shared;
    for (const Layout layout : kLayouts) {
        HostRecord<ProcessorBuffer> host(layout, prefill);
        {
            ScriptedSystem system(shared);
            GetCPUInfo(WindowsOn(system).self(), host.record());
        }  // the double aborts here on a key still open
        // The name is read no further than its limit, so the rest of its
        // field stays as the host had it.
        host.RequireWrittenOnlyWithin({kNameRead, kIdentifier, kVendor, kSummary});
        if (!machine.processorKeyExists) {
            host.RequireUntouched();
        }
        RequireFromValue(host, machine, "ProcessorNameString", kNameRead);
        RequireFromValue(host, machine, "Identifier", kIdentifier);
        RequireFromValue(host, machine, "VendorIdentifier", kVendor);
        if (host.Changed(kSummary)) {
            Require(!host.Text(kSummary).empty(), "the summary was written empty");
        }
    }
}

}  // namespace
}  // namespace kelvoran::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvoran::fuzzing;
    FuzzBytes in(data, size);
    kelvoran::testing::Machine machine = ProcessorKey(in);
    std::uint8_t prefill[sizeof(ProcessorBuffer)];
    in.Fill(prefill, sizeof(prefill));
    ValueErrors(in, machine);
    // Played by both doubles of the run, without a copy.
    CheckProcessorBuffer(std::make_shared<const kelvoran::testing::Machine>(std::move(machine)), prefill);
    return 0;
}
