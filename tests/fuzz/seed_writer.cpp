// Writes the kept seed corpora: realistic machines in the fuzz targets'
// input layout, the processors taken from the captured cpuinfo fixtures.
// usage: fuzz_seed_writer CORPUS_DIR CPU_FIXTURES_DIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "double/scripted_system.h"
#include "fuzz_bytes.h"
#include "kelvoran/kelvoran.h"

namespace {

namespace fs = std::filesystem;
using kelvoran::fuzzing::SeedBytes;

constexpr std::uint8_t kOldBytes = 0xEE;  // what a host left in its record

// Parent directories are made on the way and an existing one is accepted, so the writers need no
// setup. Binary mode keeps the bytes as they are on every platform, and a seed of the same name is
// replaced.
void Save(const fs::path& directory, const std::string& name, const SeedBytes& seed) {
    fs::create_directories(directory);
    std::ofstream out(directory / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.bytes().data()), static_cast<std::streamsize>(seed.bytes().size()));
}

// ---- drives

struct SeedDrive {
    std::uint8_t number;
    std::uint8_t flags;  // bit 0 refuses to open, 1 version query fails, 2 identify fails
    std::uint8_t deviceMap;
    std::string serial;
    std::string model;
};

// The order of the writes is the input layout: count, then each drive's number, flags, map and
// identify block, then the old record bytes and the rank. Moving one write shifts the meaning of
// all the bytes behind it.
SeedBytes DiskSeed(const std::vector<SeedDrive>& drives, std::uint8_t recordRank) {
    SeedBytes seed;
    seed.Byte(static_cast<std::uint8_t>(drives.size()));
    for (const SeedDrive& drive : drives) {
        seed.Byte(drive.number);
        seed.Byte(drive.flags);
        seed.Byte(drive.deviceMap);
        // Every drive gets a block, whatever its flags say, so a drive that refuses to open is
        // laid out like one that answers.
        const kelvoran::testing::IdentifyBlock block = kelvoran::testing::IdentifyWith(drive.serial, drive.model);
        seed.Bytes(block.data(), block.size());
    }
    // The length follows the library's structure: when DiskRecord changes size the rank behind it
    // moves, and the kept seeds have to be written again.
    seed.Repeat(kOldBytes, sizeof(DiskRecord));
    seed.Byte(recordRank);
    return seed;
}

void WriteDiskSeeds(const fs::path& corpus) {
    const fs::path dir = corpus / "disk";
    Save(dir, "no-drives", DiskSeed({}, 0));
    Save(dir, "qemu-ata-disk", DiskSeed({{0, 0, 0x01, "QM00001", "QEMU HARDDISK"}}, 0));
    Save(dir, "sata-ssd-and-atapi",
         DiskSeed(
             {{0, 0, 0x01, "S3Z1NB0K123456X", "Samsung SSD 860 EVO 500GB"}, {1, 0, 0x10, "QM00003", "QEMU DVD-ROM"}},
             1));
    // Flags 0x02 set bit 1 alone: drive 0 opens but its version query fails, while drive 1 behind
    // it answers in full.
    Save(dir, "nvme-without-smart",
         DiskSeed({{0, 0x02, 0x00, "", ""}, {1, 0, 0x01, "WD-WCC6Y1234567", "WDC WD10EZEX"}}, 0));
    // Drive 0 refuses to open (bit 0) and drive 2 fails its identify (bit 2). The numbers also
    // leave gaps, at 1 and between 2 and 19, and the texts mark 19 as the last one counted.
    Save(dir, "refused-and-failing",
         DiskSeed({{0, 0x01, 0x01, "A", "B"},
                   {2, 0x04, 0x01, "C", "D"},
                   {19, 0, 0x02, "LAST", "COUNTED"},
                   {20, 0, 0x01, "BEYOND", "UNCOUNTED"}},
                  2));
    // 20 and 40 characters are the full widths of the ATA serial and model fields, so neither text
    // leaves any padding to trim.
    Save(dir, "long-texts",
         DiskSeed({{0, 0, 0x01, "ABCDEFGHIJKLMNOPQRST", "0123456789012345678901234567890123456789"}}, 0));
}

// ---- adapters

struct SeedAdapter {
    std::string name;
    std::string description;
    std::vector<std::uint8_t> address;
    std::uint32_t type;
    std::string ip, mask, gateway;
};

// A type below 32 takes one byte, a larger one the marker 0x80 and then a word: 24 is written as
// the byte 24, 71 as 0x80 followed by the word 71.
void PutType(SeedBytes& seed, std::uint32_t type) {
    if (type < 32) {
        seed.Byte(static_cast<std::uint8_t>(type));
    } else {
        seed.Byte(0x80);
        seed.Word(type);
    }
}

SeedBytes AdapterSeed(std::uint8_t flags, const std::vector<SeedAdapter>& adapters, std::int32_t position) {
    SeedBytes seed;
    seed.Byte(flags);
    seed.Byte(static_cast<std::uint8_t>(adapters.size()));
    for (const SeedAdapter& adapter : adapters) {
        seed.Text(adapter.name);
        seed.Text(adapter.description);
        seed.Bytes(adapter.address.data(), adapter.address.size());
        PutType(seed, adapter.type);
        seed.Text(adapter.ip);
        seed.Text(adapter.mask);
        seed.Text(adapter.gateway);
    }
    seed.Repeat(kOldBytes, sizeof(AdapterRecord));
    // The bias of 4 leaves the byte values 0 to 3 for positions -4 to -1. Position 0 is written as
    // 4 and position 7 as 11.
    seed.Byte(static_cast<std::uint8_t>(position + 4));
    return seed;
}

void WriteAdapterSeeds(const fs::path& corpus) {
    const fs::path dir = corpus / "adapters";
    const SeedAdapter ethernet{"{4D36E972-E325-11CE-BFC1-08002BE10318}",
                               "Intel(R) PRO/1000 MT Network Connection",
                               {0x08, 0x00, 0x27, 0x1A, 0x2B, 0x3C},
                               6,
                               "192.168.56.101",
                               "255.255.255.0",
                               "192.168.56.1"};
    const SeedAdapter wireless{"{8E2F1C0B-7A55-4C3E-9D1A-2B6F0E4C9A11}",
                               "Intel(R) Wi-Fi 6 AX201 160MHz",
                               {0xA4, 0xB1, 0xC1, 0x00, 0x11, 0x22},
                               71,
                               "10.0.0.23",
                               "255.255.0.0",
                               "10.0.0.1"};
    const SeedAdapter loopback{"lo", "Software Loopback Interface 1", {}, 24, "127.0.0.1", "255.0.0.0", "0.0.0.0"};
    // The odd shapes in one adapter: an eight-byte address of zeros, an IP text that is not four
    // decimal parts, and an empty gateway.
    const SeedAdapter tunnel{"ppp0", "WAN Miniport (PPPOE)", {0, 0, 0, 0, 0, 0, 0, 0}, 23, "0x7f.1", "255.255.255.255",
                             ""};
    Save(dir, "no-adapters", AdapterSeed(0, {}, 0));
    Save(dir, "one-ethernet", AdapterSeed(0, {ethernet}, 5));
    Save(dir, "three-adapters", AdapterSeed(0, {ethernet, wireless, loopback}, 1));
    // Positions count from zero, so with two adapters 2 is the first one past the end.
    Save(dir, "position-past-end", AdapterSeed(0, {ethernet, tunnel}, 2));
    std::vector<SeedAdapter> crowded = {ethernet, wireless, loopback, tunnel};
    // Four more adapters bring the list to eight. The counter is a std::uint8_t because it goes
    // into the braced address bytes, where an int would be a narrowing error.
    for (std::uint8_t i = 0; i < 4; ++i) {
        crowded.push_back({"{VMSWITCH-" + std::to_string(i) + "}",
                           "Hyper-V Virtual Ethernet Adapter #" + std::to_string(i),
                           {0x00, 0x15, 0x5D, 0x00, 0x00, i},
                           6,
                           "172.16." + std::to_string(i) + ".1",
                           "255.255.240.0",
                           ""});
    }
    Save(dir, "eight-with-virtual-switches", AdapterSeed(0, crowded, 5));
    Save(dir, "eight-last-position", AdapterSeed(0, crowded, 7));
    Save(dir, "list-grows", AdapterSeed(0x01, {ethernet, wireless}, 0));
    Save(dir, "allocation-fails", AdapterSeed(0x02, {ethernet}, 0));
    // Each text of the first adapter has the full length of its array in the Windows
    // IP_ADAPTER_INFO, 260, 132 and 16 characters, which leaves no room for a terminator. The
    // ordinary tunnel follows it in the list.
    Save(dir, "texts-fill-arrays",
         AdapterSeed(0x04,
                     {{std::string(260, 'N'),
                       std::string(132, 'D'),
                       {1, 2, 3, 4, 5, 6, 7, 8},
                       6,
                       "255.255.255.255X",
                       "1111111111111111",
                       "2222222222222222"},
                      tunnel},
                     0));
}

// ---- processors, from the captured cpuinfo of real machines

struct CpuInfo {
    std::string model;
    std::string vendor;
    std::string identifier;
    std::uint32_t megahertz = 0;
    std::uint32_t processors = 0;
};

// A file that cannot be opened reads as an empty string, which ReadCpuInfo relies on for machines
// without a frequency file.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first block's fields, as the registry would show them.
CpuInfo ReadCpuInfo(const fs::path& machine) {
    CpuInfo info;
    std::map<std::string, std::string> first;
    std::istringstream lines(ReadWhole(machine / "cpuinfo"));
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, colon);
        // The key is padded with tabs before its colon, so "model name\t" becomes "model name".
        // For a key of blanks alone the search gives npos, npos + 1 wraps to 0, and the whole key
        // is erased.
        key.erase(key.find_last_not_of(" \t") + 1);
        // Skips the colon and the blank after it. A line that ends at its colon has no such
        // position, and substr would throw without the length test.
        const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
        if (key == "processor") {
            ++info.processors;
        }
        // emplace keeps the value already there, so the blocks of later processors change nothing
        // but the count above.
        first.emplace(key, value);
    }
    // Some cpuinfo files have no "model name" but a capitalised "Processor" line, a different key
    // from the "processor" counted above. A field that is missing altogether comes out as an empty
    // string.
    info.model = first.count("model name") ? first["model name"] : first["Processor"];
    info.vendor = first["vendor_id"];
    info.identifier =
        "x86 Family " + first["cpu family"] + " Model " + first["model"] + " Stepping " + first["stepping"];
    const std::string maxKhz = ReadWhole(machine / "cpu0-cpufreq-cpuinfo_max_freq");
    // The file holds kilohertz: "4700000" gives 4700. The empty case is tested first because stoul
    // throws on a text without digits.
    info.megahertz = maxKhz.empty() ? 0 : static_cast<std::uint32_t>(std::stoul(maxKhz) / 1000);
    return info;
}

void PutValue(SeedBytes& seed, std::uint8_t type, const std::string& bytes) {
    seed.Byte(type);
    seed.Bytes(bytes.data(), bytes.size());
}

// The terminator is added as a counted string, since appending the literal "\0" would add nothing.
// It belongs to the value's bytes, as in a registry string.
std::string WithTerminator(const std::string& text) { return text + std::string(1, '\0'); }

// Lowest byte first whatever the building machine's byte order: 2803 is 0x0AF3 and becomes F3 0A
// 00 00.
std::string DwordBytes(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

// The type codes the Windows registry uses for REG_SZ and REG_DWORD.
constexpr std::uint8_t kRegSz = 1;
constexpr std::uint8_t kRegDword = 4;

SeedBytes ProcessorSeed(const CpuInfo& info) {
    SeedBytes seed;
    seed.Byte(0);  // both opens succeed
    // The same two forms as in PutType but with the limit at 9: 8 processors are one byte, 16 are
    // 0x80 and a word.
    if (info.processors < 9) {
        seed.Byte(static_cast<std::uint8_t>(info.processors));
    } else {
        seed.Byte(0x80);
        seed.Word(info.processors);
    }
    seed.Byte(0);  // every value present
    // The values carry no names in the seed, so their order tells them apart: model, megahertz,
    // identifier, vendor.
    PutValue(seed, kRegSz, WithTerminator(info.model));
    PutValue(seed, kRegDword, DwordBytes(info.megahertz));
    PutValue(seed, kRegSz, WithTerminator(info.identifier));
    PutValue(seed, kRegSz, WithTerminator(info.vendor));
    seed.Repeat(kOldBytes, sizeof(ProcessorBuffer));
    return seed;
}

void WriteProcessorSeeds(const fs::path& corpus, const fs::path& fixtures) {
    const fs::path dir = corpus / "processor";
    // The iteration order is unspecified, which does no harm because each machine is saved under
    // its own directory's name. Entries without a cpuinfo are passed over.
    for (const fs::directory_entry& machine : fs::directory_iterator(fixtures)) {
        if (fs::exists(machine.path() / "cpuinfo")) {
            Save(dir, machine.path().filename().string(), ProcessorSeed(ReadCpuInfo(machine.path())));
        }
    }
    // The model is 69 characters long, and ProcessorSeed adds the terminator here too, so the
    // value is 70 bytes.
    CpuInfo unterminated{"Intel(R) Core(TM) i7-1165G7 @ 2.80GHz, a name longer than fifty bytes", "GenuineIntel",
                         "Intel64 Family 6 Model 140 Stepping 1", 2803, 8};
    SeedBytes seed = ProcessorSeed(unterminated);
    Save(dir, "long-name", seed);
    SeedBytes missing;
    missing.Byte(0x01);  // the key does not exist
    missing.Repeat(kOldBytes, 3 + sizeof(ProcessorBuffer));
    Save(dir, "no-key", missing);
}

// ---- memory and names

void PutDotted(SeedBytes& seed, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    seed.Byte(0);  // dotted from four bytes
    seed.Byte(a);
    seed.Byte(b);
    seed.Byte(c);
    seed.Byte(d);
}

SeedBytes IdentitySeed(std::uint8_t flags, std::uint64_t total, std::uint64_t available, const std::string& host,
                       const std::string& user, int addresses) {
    SeedBytes seed;
    seed.Byte(flags);
    seed.Wide(total);
    seed.Wide(available);
    seed.Text(host);
    seed.Text(user);
    seed.Byte(1);  // the resolver knows one name
    seed.Byte(0);  // the computer's own
    seed.Byte(static_cast<std::uint8_t>(addresses));
    for (int i = 0; i < addresses; ++i) {
        PutDotted(seed, 192, 168, 1, static_cast<std::uint8_t>(10 + i));
    }
    seed.Repeat(kOldBytes, sizeof(MemoryBuffer));
    return seed;
}

void WriteIdentitySeeds(const fs::path& corpus) {
    const fs::path dir = corpus / "memory_identity";
    // Shifting by 30 turns gibibytes into bytes. The ull suffix matters, as 16 << 30 does not fit
    // an int.
    Save(dir, "workstation", IdentitySeed(0, 16ull << 30, 9ull << 30, "DESKTOP-7H2K9QF", "alice", 1));
    Save(dir, "server-two-addresses", IdentitySeed(0, 512ull << 30, 500ull << 30, "DB01", "svc_backup", 2));
    // Besides the long names, this machine claims 2 GiB available out of a total of 1 GiB.
    Save(dir, "names-too-long",
         IdentitySeed(0, 1ull << 30, 2ull << 30, std::string(256, 'H'), std::string(300, 'u'), 1));
    Save(dir, "everything-fails", IdentitySeed(0x0F, 0, 0, "", "", 0));
    // Both sizes are the largest 64-bit value, and the resolver knows the computer's name but has
    // no address for it.
    Save(dir, "no-address", IdentitySeed(0, ~0ull, ~0ull, "LAPTOP", "bob", 0));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fuzz_seed_writer CORPUS_DIR CPU_FIXTURES_DIR\n";
        return 2;
    }
    const fs::path corpus = argv[1];
    WriteDiskSeeds(corpus);
    WriteAdapterSeeds(corpus);
    // The fixtures directory has to exist, since iterating a missing one throws. The writers share
    // no state and each fills its own subdirectory, so their order is free.
    WriteProcessorSeeds(corpus, argv[2]);
    WriteIdentitySeeds(corpus);
    return 0;
}
