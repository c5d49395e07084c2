// Drives as the fuzzer describes them: which numbers exist, which open,
// which control calls fail, the device map and every byte of the identify
// block. The record's number may name one of them or any 32-bit value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "double/scripted_system.h"
#include "fuzz_bytes.h"
#include "record_check.h"
#include "records/disk/disk_record.h"
#include "windows/facts/drives.h"

namespace kelvoran::fuzzing {
namespace {

using testing::Machine;
using testing::ScriptedDrive;
using testing::ScriptedSystem;
using testing::SharedMachine;

constexpr std::size_t kMostDrives = 8;
constexpr FieldSpan kModel{offsetof(DiskRecord, model), sizeof(DiskRecord::model)};
constexpr FieldSpan kSerial{offsetof(DiskRecord, serial), sizeof(DiskRecord::serial)};

// Mostly numbers near the counted range, so that drives get counted and
// looked up; sometimes any 32-bit value.
std::int32_t DriveNumber(FuzzBytes& in) {
    const std::uint8_t choice = in.Byte();
    return choice < 0x80 ? choice % 24 : static_cast<std::int32_t>(in.Word());
}

ScriptedDrive Drive(FuzzBytes& in) {
    ScriptedDrive drive;
    const std::uint8_t flags = in.Byte();
    drive.opens = !Bit(flags, 0);
    drive.versionQueryFails = Bit(flags, 1);
    drive.identifyFails = Bit(flags, 2);
    drive.deviceMap = in.Byte();
    const std::vector<std::uint8_t> identify = in.Bytes(drive.identify.size());
    std::copy(identify.begin(), identify.end(), drive.identify.begin());
    return drive;
}

Machine Drives(FuzzBytes& in) {
    Machine machine;
    const std::size_t count = in.Byte() % (kMostDrives + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t number = DriveNumber(in);
        machine.drives[number] = Drive(in);
    }
    return machine;
}

// The record names a listed drive by its rank, or any number.
std::int32_t RecordNumber(FuzzBytes& in, const Machine& machine) {
    const std::uint8_t choice = in.Byte();
    if (choice < machine.drives.size()) {
        return std::next(machine.drives.begin(), choice)->first;
    }
    return choice < 0x80 ? choice % 24 : static_cast<std::int32_t>(in.Word());
}

// Everything up to the identify data answers; only then are the texts written.
bool Identifies(const Machine& machine, std::int32_t number) {
    const auto found = machine.drives.find(number);
    if (found == machine.drives.end()) {
        return false;
    }
    const ScriptedDrive& drive = found->second;
    return drive.opens && !drive.versionQueryFails && drive.deviceMap != 0 && !drive.identifyFails;
}

// What a field must show for identify words first..last: two characters a
// word, high byte first, every NUL and blank dropped; a text the field cannot
// hold with its terminator shows as empty.
std::string ExpectedText(const testing::IdentifyBlock& block, int first, int last, std::size_t width) {
    std::string text;
    for (int w = first; w <= last; ++w) {
        for (const std::uint8_t byte : {block[2 * w + 1], block[2 * w]}) {
            if (byte != '\0' && byte != ' ') {
                text.push_back(static_cast<char>(byte));
            }
        }
    }
    return text.size() < width ? text : std::string();
}

std::int32_t CountedDrives(const Machine& machine) {
    std::int32_t count = 0;
    for (const auto& [number, drive] : machine.drives) {
        count += number >= 0 && number < kCountedDrives && drive.opens ? 1 : 0;
    }
    return count;
}

void CheckDiskRecord(const SharedMachine& shared, const std::uint8_t (&prefill)[sizeof(DiskRecord)],
                     std::int32_t number) {
    const Machine& machine = *shared;
    for (const Layout layout : kLayouts) {
        HostRecord<DiskRecord> host(layout, prefill);
        {
            ScriptedSystem system(shared);
            GetHardDiskInfo(WindowsOn(system).self(), host.record());
        }  // the double aborts here on a handle still open
        Require(host.record().driveNumber == number, "the drive number changed");
        host.RequireWrittenOnlyWithin({kModel, kSerial});
        if (Identifies(machine, number)) {
            const testing::IdentifyBlock& block = machine.drives.at(number).identify;
            Require(host.Text(kSerial) == ExpectedText(block, 10, 19, kSerial.width), "the serial is not the drive's");
            Require(host.Text(kModel) == ExpectedText(block, 27, 46, kModel.width), "the model is not the drive's");
        } else {
            host.RequireUntouched();
        }
    }
}

}  // namespace
}  // namespace kelvoran::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvoran::fuzzing;
    FuzzBytes in(data, size);
    // Built once and played by every double of the run, without a copy.
    const auto shared = std::make_shared<const kelvoran::testing::Machine>(Drives(in));
    const kelvoran::testing::Machine& machine = *shared;
    std::uint8_t prefill[sizeof(DiskRecord)];
    in.Fill(prefill, sizeof(prefill));
    const std::int32_t number = RecordNumber(in, machine);
    // The in field at offset 0 is part of the prefill, so a change to it shows.
    std::memcpy(prefill, &number, sizeof(number));

    CheckDiskRecord(shared, prefill, number);

    kelvoran::testing::ScriptedSystem system(shared);
    Require(kelvoran::GetHardDiskNum(WindowsOn(system).self()) == CountedDrives(machine),
            "the drive count is not the openable drives");
    return 0;
}
