// Memory counts, the two names (absent, empty, up to 300 characters, any
// bytes), the socket library's start-up and the name service's answers, as
// the fuzzer describes them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "double/scripted_system.h"
#include "fuzz_bytes.h"
#include "record_check.h"
#include "records/identity/host_address.h"
#include "records/identity/names.h"
#include "records/machine/memory_figures.h"

namespace kelvoran::fuzzing {
namespace {

using testing::Machine;
using testing::ScriptedSystem;
using testing::SharedMachine;

// Longer than kNameBufferBytes, so the fuzzer can reach names on both sides of the limit CheckName
// applies.
constexpr std::size_t kLongestName = 300;
constexpr std::size_t kNameBufferBytes = 256;
constexpr std::size_t kMostNames = 4;
constexpr std::size_t kMostAddresses = 4;

constexpr FieldSpan kMemoryFields[] = {
    {offsetof(MemoryBuffer, total), sizeof(MemoryBuffer::total)},
    {offsetof(MemoryBuffer, available), sizeof(MemoryBuffer::available)},
    {offsetof(MemoryBuffer, used), sizeof(MemoryBuffer::used)},
};

std::string DottedFromBytes(FuzzBytes& in) {
    char text[16];
    // Separate declarators read the bytes in a fixed order; as arguments of one call they could be
    // evaluated in any order, and the same input could give different addresses.
    const unsigned a = in.Byte(), b = in.Byte(), c = in.Byte(), d = in.Byte();
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", a, b, c, d);
    return text;
}

// The resolver knows a few names, mostly the computer's own; each answers
// with addresses that are dotted text or whatever bytes the fuzzer chose.
void Resolver(FuzzBytes& in, Machine& machine) {
    const std::size_t names = in.Byte() % (kMostNames + 1);
    for (std::size_t i = 0; i < names; ++i) {
        const std::uint8_t flags = in.Byte();
        // Bytes for a name are consumed only when bit 0 is set or the computer has no name;
        // otherwise the entry reuses the computer's name and the input moves straight on to the
        // address count.
        const std::string name = Bit(flags, 0) || !machine.computerName ? in.Text(kLongestName) : *machine.computerName;
        std::vector<std::string>& addresses = machine.resolver[name];
        // A name drawn twice finds its earlier entry, so clearing makes the last list win instead
        // of joining the two. The count that follows may be 0, leaving a known name without
        // addresses.
        addresses.clear();
        const std::size_t count = in.Byte() % (kMostAddresses + 1);
        for (std::size_t k = 0; k < count; ++k) {
            addresses.push_back(Bit(in.Byte(), 0) ? in.Text(20) : DottedFromBytes(in));
        }
    }
}

Machine Identity(FuzzBytes& in) {
    Machine machine;
    const std::uint8_t flags = in.Byte();
    machine.memoryStatusFails = Bit(flags, 0);
    machine.socketStartupFails = Bit(flags, 1);
    machine.totalPhys = in.Wide();
    machine.availPhys = in.Wide();
    // Both names are read even when the flags then remove them, so the bytes after them keep their
    // place whichever flags are set.
    machine.computerName = in.Text(kLongestName);
    machine.userName = in.Text(kLongestName);
    if (Bit(flags, 2)) {
        machine.computerName.reset();
    }
    if (Bit(flags, 3)) {
        machine.userName.reset();
    }
    // Must follow the resets above, because Resolver looks at whether the computer name is present
    // to decide what to read.
    Resolver(in, machine);
    return machine;
}

bool IsDecimal(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

void CheckMemoryBuffer(const SharedMachine& shared, const std::uint8_t (&prefill)[sizeof(MemoryBuffer)]) {
    const Machine& machine = *shared;
    for (const Layout layout : kLayouts) {
        HostRecord<MemoryBuffer> host(layout, prefill);
        {
            ScriptedSystem system(shared);
            GetMemoryInfo(WindowsOn(system).self(), host.record());
        }
        host.RequireWrittenOnlyWithin({kMemoryFields[0], kMemoryFields[1], kMemoryFields[2]});
        if (machine.memoryStatusFails) {
            host.RequireUntouched();
            continue;
        }
        for (const FieldSpan& field : kMemoryFields) {
            Require(host.Terminated(field) && IsDecimal(host.Text(field)), "a memory figure is not decimal",
                    field.offset);
        }
    }
}

// A name that fits the buffer with its terminator comes back up to its
// first NUL; any other, and an absent one, comes back empty.
void CheckName(const std::optional<std::string>& name, const std::string& reported) {
    // A name of 255 characters fits and one of 256 does not. The size counts bytes after an
    // embedded NUL too, so a 300-byte name with an early NUL is still expected to come back empty.
    const bool fits = name && name->size() < kNameBufferBytes;
    const std::string expected = fits ? std::string(name->c_str()) : std::string();
    Require(reported == expected, "a name is not what the system gave");
}

bool IsDottedQuad(const std::string& text) {
    unsigned parts[4];
    char end = 0;
    if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%c", &parts[0], &parts[1], &parts[2], &parts[3], &end) != 4) {
        return false;
    }
    for (unsigned part : parts) {
        if (part > 255) {
            return false;
        }
    }
    return true;
}

void CheckIdentity(const SharedMachine& shared) {
    const Machine& machine = *shared;
    ScriptedSystem system(shared);
    CheckName(machine.computerName, GetHostName(WindowsOn(system).self()));
    CheckName(machine.userName, GetCurUserName(WindowsOn(system).self()));
    const std::string address = GetIP(WindowsOn(system).self());
    Require(address.empty() || IsDottedQuad(address), "the address is not dotted");
    Require(address.empty() || !machine.socketStartupFails, "an address without the socket library");
}

}  // namespace
}  // namespace kelvoran::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvoran::fuzzing;
    FuzzBytes in(data, size);
    // Built once and played by every double of the run, without a copy.
    const auto machine = std::make_shared<const kelvoran::testing::Machine>(Identity(in));
    // The prefill is taken after the machine's description, so an input that ends early gives a
    // record of zeros.
    std::uint8_t prefill[sizeof(MemoryBuffer)];
    in.Fill(prefill, sizeof(prefill));
    CheckMemoryBuffer(machine, prefill);
    CheckIdentity(machine);
    return 0;
}
