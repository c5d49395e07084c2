// The one seam between what the records make of the machine and the system
// that knows it: each export asks exactly the facts its record needs, and
// each fact is present or missing on its own. A system layer answers them
// by its own means (the Windows layer through the Windows calls, the Linux
// layer from Linux alone); the records receive a Facts as a parameter and
// never reach the system any other way.
//
// An instance serves one export call: it may remember what it read during
// that call (a listing that serves several questions), never across calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kelvoran {

// Drive numbers 0 to 19 are asked about; higher numbers never are.
constexpr std::int32_t kCountedDrives = 20;

// The identify data of a drive that answers ATA IDENTIFY DEVICE: 256
// little-endian 16-bit words, its texts in ATA string order.
struct AtaIdentifyData {
    std::array<std::uint8_t, 512> bytes{};
};

// A drive's texts as it gives them, for a drive that does not answer ATA.
struct DriveTexts {
    std::optional<std::string> model;
    std::optional<std::string> serial;
};

// What identifies a drive: nothing (it did not open or was not
// identified), its ATA identify data, or its texts.
using DriveIdentity = std::variant<std::monostate, AtaIdentifyData, DriveTexts>;

// One network adapter as the system lists it. Addresses are dotted IPv4
// texts as the system prints them; the type is the IANA interface type
// number (ifType: 6 Ethernet, 24 software loopback, 71 IEEE 802.11, ...).
struct AdapterFacts {
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::array<std::uint8_t, 6>> hardwareAddress;
    std::optional<std::string> ipAddress;
    std::optional<std::string> subnetMask;
    std::optional<std::string> gateway;
    std::optional<std::uint32_t> type;
};

// Which entry of a list of count entries a record's position selects: the
// entry at that position, or the only one whatever the position when the
// list holds exactly one; none when the position matches no entry.
constexpr std::optional<std::size_t> SelectListEntry(std::int32_t position, std::size_t count) {
    if (count == 1) {
        return 0;
    }
    if (position < 0 || static_cast<std::size_t>(position) >= count) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(position);
}

// At most this many bytes of the processor name, terminator included, are
// ever written into its field.
constexpr std::size_t kProcessorNameBytes = 50;

// Processor 0.
struct ProcessorFacts {
    std::optional<std::string> name;
    std::optional<std::string> identifier;
    std::optional<std::string> vendor;
    std::optional<std::uint32_t> megahertz;
    std::optional<std::uint32_t> logicalProcessors;
};

// Physical memory, in bytes.
struct MemoryFacts {
    std::optional<std::uint64_t> totalBytes;
    std::optional<std::uint64_t> availableBytes;
};

class Facts {
public:
    Facts() = default;
    Facts(const Facts&) = delete;
    Facts& operator=(const Facts&) = delete;
    virtual ~Facts() = default;

    // The exports hand a temporary layer to the records for one call.
    Facts& self() { return *this; }

    // Drives, by number (0 to kCountedDrives - 1).
    virtual bool DriveOpens(std::int32_t number) = 0;
    virtual DriveIdentity IdentifyDrive(std::int32_t number) = 0;

    // Network adapters: how many the system lists, and the one a record's
    // position selects (SelectListEntry).
    virtual std::int32_t AdapterCount() = 0;
    virtual std::optional<AdapterFacts> Adapter(std::int32_t position) = 0;

    virtual ProcessorFacts Processor() = 0;
    virtual MemoryFacts Memory() = 0;

    // The computer name, the name of the user the calling thread runs as,
    // and the first IPv4 address the computer name resolves to, dotted.
    virtual std::optional<std::string> ComputerName() = 0;
    virtual std::optional<std::string> UserName() = 0;
    virtual std::optional<std::string> HostAddress() = 0;
};

}  // namespace kelvoran
