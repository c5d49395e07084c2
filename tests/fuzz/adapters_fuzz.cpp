// The adapter chain as the fuzzer describes it: any number of entries, texts
// of any length up to their arrays (filling them, terminator or none), any
// type and address bytes, a list that grows between the two reads, and an
// allocation that fails. The record's position may be any 32-bit value.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "double/scripted_system.h"
#include "fuzz_bytes.h"
#include "record_check.h"
#include "records/network/adapter_record.h"
#include "windows/facts/adapters.h"

namespace kelvoran::fuzzing {
namespace {

using testing::Machine;
using testing::ScriptedAdapter;
using testing::ScriptedSystem;
using testing::SharedMachine;

constexpr std::size_t kMostAdapters = 64;
constexpr std::size_t kAddressTextBytes = sizeof(IP_ADDRESS_STRING::String);

constexpr FieldSpan kOutFields[] = {
    {offsetof(AdapterRecord, name), sizeof(AdapterRecord::name)},
    {offsetof(AdapterRecord, description), sizeof(AdapterRecord::description)},
    {offsetof(AdapterRecord, hardwareAddress), sizeof(AdapterRecord::hardwareAddress)},
    {offsetof(AdapterRecord, ipAddress), sizeof(AdapterRecord::ipAddress)},
    {offsetof(AdapterRecord, subnetMask), sizeof(AdapterRecord::subnetMask)},
    {offsetof(AdapterRecord, gateway), sizeof(AdapterRecord::gateway)},
    {offsetof(AdapterRecord, typeLabel), sizeof(AdapterRecord::typeLabel)},
};

// Mostly the types the label table knows and their neighbours; sometimes
// any value.
UINT AdapterType(FuzzBytes& in) {
    const std::uint8_t choice = in.Byte();
    return choice < 0x80 ? choice % 32 : in.Word();
}

// Mostly the errors the list's calls give; sometimes any value.
ULONG ListError(FuzzBytes& in) {
    constexpr ULONG kErrors[] = {ERROR_SUCCESS, ERROR_BUFFER_OVERFLOW, ERROR_INVALID_PARAMETER,
                                 ERROR_NO_DATA, ERROR_NOT_SUPPORTED,   ERROR_NOT_ENOUGH_MEMORY};
    const std::uint8_t choice = in.Byte();
    return choice < 0x80 ? kErrors[choice % std::size(kErrors)] : in.Word();
}

// Every field is assigned, so an adapter kept from the previous run keeps
// only its strings' storage.
void ReadAdapter(FuzzBytes& in, ScriptedAdapter& adapter) {
    in.Text(sizeof(IP_ADAPTER_INFO::AdapterName), adapter.name);
    in.Text(sizeof(IP_ADAPTER_INFO::Description), adapter.description);
    in.Bytes(sizeof(IP_ADAPTER_INFO::Address), adapter.address);
    adapter.type = AdapterType(in);
    in.Text(kAddressTextBytes, adapter.ipAddress);
    in.Text(kAddressTextBytes, adapter.ipMask);
    in.Text(kAddressTextBytes, adapter.gateway);
}

// Rewrites every part of the machine this target varies; the rest stays
// the default machine's. The machine is kept from run to run, so that the
// adapters' texts reuse their storage instead of being allocated afresh.
void ReadAdapters(FuzzBytes& in, Machine& machine) {
    const std::uint8_t flags = in.Byte();
    machine.adapterListGrows = Bit(flags, 0);
    machine.allocationFails = Bit(flags, 1);
    machine.adapterTextsFillArrays = Bit(flags, 2);
    machine.adapterSizeQueryError.reset();
    machine.adapterReadError.reset();
    if (Bit(flags, 3)) {
        machine.adapterSizeQueryError = ListError(in);
    }
    if (Bit(flags, 4)) {
        // A read that reports success has written the list; only its
        // failures are the system's to choose.
        machine.adapterReadError = std::max<ULONG>(ListError(in), 1);
    }
    machine.adapters.resize(in.Byte() % (kMostAdapters + 1));
    for (ScriptedAdapter& adapter : machine.adapters) {
        ReadAdapter(in, adapter);
    }
}

// Mostly positions around the list, negative ones included; sometimes any.
std::int32_t Position(FuzzBytes& in) {
    const std::uint8_t choice = in.Byte();
    return choice < 0x80 ? static_cast<std::int32_t>(choice % 72) - 4 : static_cast<std::int32_t>(in.Word());
}

bool ListReads(const Machine& machine) {
    return !machine.allocationFails && !machine.adapterListGrows && !machine.adapterSizeQueryError &&
           !machine.adapterReadError && !machine.adapters.empty();
}

// A lone adapter answers every position.
bool Fills(const Machine& machine, std::int32_t position) {
    const auto count = static_cast<std::int64_t>(machine.adapters.size());
    return ListReads(machine) && (count == 1 || (position >= 0 && position < count));
}

// A system text as the record must show it: up to its first NUL and no
// further than the array it came in; one the field cannot hold shows as empty.
template <std::size_t Array>
std::string ExpectedText(const std::string& text, bool fillsArray, std::size_t width) {
    const std::string held = text.substr(0, fillsArray ? Array : Array - 1);
    const std::string shown(held.c_str());
    return shown.size() < width ? shown : std::string();
}

std::string ExpectedHardwareAddress(const ScriptedAdapter& adapter) {
    std::uint8_t mac[6] = {};
    std::copy_n(adapter.address.begin(), std::min<std::size_t>(adapter.address.size(), 6), mac);
    char text[18];
    std::snprintf(text, sizeof(text), "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

// The entry the record must show: the lone adapter, or the one at its position.
void CheckShownAdapter(const HostRecord<AdapterRecord>& host, const Machine& machine, std::int32_t position) {
    const ScriptedAdapter& shown = machine.adapters[machine.adapters.size() == 1 ? 0 : position];
    const bool fills = machine.adapterTextsFillArrays;
    Require(host.Text(kOutFields[0]) ==
                ExpectedText<sizeof(IP_ADAPTER_INFO::AdapterName)>(shown.name, fills, kOutFields[0].width),
            "the name is not the adapter's");
    Require(host.Text(kOutFields[1]) ==
                ExpectedText<sizeof(IP_ADAPTER_INFO::Description)>(shown.description, fills, kOutFields[1].width),
            "the description is not the adapter's");
    Require(host.Text(kOutFields[2]) == ExpectedHardwareAddress(shown), "the hardware address is not the adapter's");
}

void CheckAdapterRecord(const SharedMachine& shared, const std::uint8_t (&prefill)[sizeof(AdapterRecord)],
                        std::int32_t position) {
    const Machine& machine = *shared;
    for (const Layout layout : kLayouts) {
        HostRecord<AdapterRecord> host(layout, prefill);
        {
            ScriptedSystem system(shared);
            GetAdapterInfo(WindowsOn(system).self(), host.record());
        }  // the double aborts here on a heap block still held
        Require(host.record().position == position, "the position changed");
        host.RequireWrittenOnlyWithin(
            {kOutFields[0], kOutFields[1], kOutFields[2], kOutFields[3], kOutFields[4], kOutFields[5], kOutFields[6]});
        if (!Fills(machine, position)) {
            host.RequireUntouched();
            continue;
        }
        for (const FieldSpan& field : kOutFields) {
            Require(host.Terminated(field), "a filled record left a text unwritten", field.offset);
        }
        Require(!host.Text(kOutFields[6]).empty(), "a filled record has no type label");
        CheckShownAdapter(host, machine, position);
    }
}

}  // namespace
}  // namespace kelvoran::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvoran::fuzzing;
    FuzzBytes in(data, size);
    // Played by every double of the run, without a copy; no double outlives
    // the run, so the next run may rewrite it.
    static const auto kept = std::make_shared<kelvoran::testing::Machine>();
    ReadAdapters(in, *kept);
    const kelvoran::testing::SharedMachine shared = kept;
    const kelvoran::testing::Machine& machine = *shared;
    std::uint8_t prefill[sizeof(AdapterRecord)];
    in.Fill(prefill, sizeof(prefill));
    const std::int32_t position = Position(in);
    // The in field at offset 0 is part of the prefill, so a change to it shows.
    std::memcpy(prefill, &position, sizeof(position));

    CheckAdapterRecord(shared, prefill, position);

    kelvoran::testing::ScriptedSystem system(shared);
    const std::int32_t expected = ListReads(machine) ? static_cast<std::int32_t>(machine.adapters.size()) : 0;
    Require(kelvoran::GetAdapterNum(WindowsOn(system).self()) == expected,
            "the adapter count is not the list's length");
    return 0;
}
