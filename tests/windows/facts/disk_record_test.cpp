#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "double/scripted_system.h"
#include "records/disk/disk_record.h"
#include "support/guarded_record.h"
#include "support/record_layout.h"

namespace kelvoran {
namespace {

using namespace windows_layer;

using testing::FieldSpan;
using testing::Guarded;
using testing::IdentifyBlock;
using testing::IdentifyWith;
using testing::IoControl;
using testing::Machine;
using testing::ScriptedDrive;
using testing::ScriptedSystem;

constexpr FieldSpan kModelField = testing::layout::disk::kModel;
constexpr FieldSpan kSerialField = testing::layout::disk::kSerial;

constexpr DWORD kVersionQueryCode = 0x00074080;
constexpr DWORD kReceiveDriveDataCode = 0x0007C088;

// A record standing for what the caller left in it, asking for one drive.
class DiskRecordUnderTest : public Guarded<DiskRecord> {
public:
    explicit DiskRecordUnderTest(std::int32_t driveNumber) {
        record().driveNumber = driveNumber;
        Snapshot();
    }
};

Machine MachineWithDrive(std::int32_t number, ScriptedDrive drive) {
    Machine machine;
    machine.drives[number] = std::move(drive);
    return machine;
}

ScriptedDrive DriveAnswering(IdentifyBlock identify, BYTE deviceMap = 0x01) {
    ScriptedDrive drive;
    drive.deviceMap = deviceMap;
    drive.identify = identify;
    return drive;
}

// The 32 bytes of the identify command block as the driver must receive
// them: zero but for cBufferSize 512, sector count 1, sector number 1,
// drive/head 0xA0 and the command; bDriveNumber (byte 12) stays 0.
std::vector<BYTE> ExpectedIdentifyBlock(BYTE command) {
    std::vector<BYTE> block(32, 0);
    block[1] = 0x02;   // cBufferSize, little-endian 512
    block[4 + 1] = 1;  // irDriveRegs: bSectorCountReg
    block[4 + 2] = 1;  //             bSectorNumberReg
    block[4 + 5] = 0xA0;
    block[4 + 6] = command;
    return block;
}

TEST(HardDiskInfoMessages, OpenVersionIdentifyCloseOnOneHandle) {
    ScriptedSystem system(MachineWithDrive(3, DriveAnswering(IdentifyWith("SN", "MODEL"))));
    DiskRecordUnderTest record(3);
    GetHardDiskInfo(WindowsOn(system).self(), record.record());

    ASSERT_EQ(system.operations(),
              (std::vector<std::string>{"CreateFileA", "DeviceIoControl", "DeviceIoControl", "CloseHandle"}));
    EXPECT_EQ(system.calls()[0].arguments,
              R"("\\.\PHYSICALDRIVE3" access=0xC0000000 share=0x3 security=0x0 disposition=3 flags=0x0 template=0x0)");
    const std::string handle = system.calls()[3].arguments;
    EXPECT_EQ(system.calls()[1].arguments.rfind(handle + " ", 0), 0u) << system.calls()[1].arguments;
    EXPECT_EQ(system.calls()[2].arguments.rfind(handle + " ", 0), 0u) << system.calls()[2].arguments;

    const IoControl& version = system.ioControls()[0];
    EXPECT_EQ(version.code, kVersionQueryCode);
    EXPECT_EQ(version.inputLength, 0u);
    EXPECT_TRUE(version.input.empty());
    EXPECT_EQ(version.outputLength, 24u);
    EXPECT_TRUE(version.outputGiven);
    EXPECT_FALSE(version.overlapped);

    const IoControl& identify = system.ioControls()[1];
    EXPECT_EQ(identify.code, kReceiveDriveDataCode);
    EXPECT_EQ(identify.inputLength, 32u);
    EXPECT_EQ(identify.input, ExpectedIdentifyBlock(0xEC));
    EXPECT_EQ(identify.outputLength, 528u);
    EXPECT_TRUE(identify.outputGiven);
    EXPECT_FALSE(identify.overlapped);
}

struct CommandCase {
    std::int32_t driveNumber;
    BYTE deviceMap;
    BYTE command;
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << "drive " << c.driveNumber << ", device map " << int{c.deviceMap};
}

class IdentifyCommandTest : public ::testing::TestWithParam<CommandCase> {};

// Only bit 0x10 of the device map chooses the packet command, whichever
// drive is asked for; the register block never follows the record's number.
TEST_P(IdentifyCommandTest, DeviceMapBitFourChoosesThePacketCommand) {
    const CommandCase& c = GetParam();
    ScriptedSystem system(MachineWithDrive(c.driveNumber, DriveAnswering(IdentifyWith("S", "M"), c.deviceMap)));
    DiskRecordUnderTest record(c.driveNumber);
    GetHardDiskInfo(WindowsOn(system).self(), record.record());

    ASSERT_EQ(system.ioControls().size(), 2u);
    EXPECT_EQ(system.ioControls()[1].input, ExpectedIdentifyBlock(c.command));
    EXPECT_EQ(record.Text(kSerialField), "S");
}

INSTANTIATE_TEST_SUITE_P(DeviceMaps, IdentifyCommandTest,
                         ::testing::Values(CommandCase{0, 0x01, 0xEC}, CommandCase{0, 0x10, 0xA1},
                                           CommandCase{0, 0x11, 0xA1}, CommandCase{1, 0x02, 0xEC},
                                           CommandCase{1, 0x20, 0xEC}, CommandCase{1, 0x10, 0xA1},
                                           CommandCase{2, 0x04, 0xEC}, CommandCase{3, 0x80, 0xEC},
                                           CommandCase{5, 0xEF, 0xEC}, CommandCase{7, 0xFF, 0xA1}));

struct RecordCase {
    const char* name;
    IdentifyBlock identify;
    const char* serial;
    const char* model;  // null: too long for the field, which is left empty
};

IdentifyBlock SerialAndModelByHand() {
    // Words 10 and 27 written byte by byte: low byte at 2w, high byte (the
    // first character) at 2w + 1.
    IdentifyBlock block{};
    block[20] = 'B';
    block[21] = 'A';
    block[54] = 'Z';
    block[55] = 'Y';
    return block;
}

IdentifyBlock NeighboursFilled(const std::string& serial, const std::string& model) {
    IdentifyBlock block;
    block.fill('#');
    testing::PutAtaString(block, 10, 19, serial);
    testing::PutAtaString(block, 27, 46, model);
    return block;
}

IdentifyBlock WithInnerNuls() {
    IdentifyBlock block = IdentifyWith("AB  CD", "WX  YZ");
    block[22] = 0;  // word 11 becomes two NULs
    block[23] = 0;
    block[56] = 0;  // word 28
    block[57] = 0;
    return block;
}

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class DiskRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(DiskRecordTest, WritesBothTextsAndNothingElse) {
    const RecordCase& c = GetParam();
    ScriptedSystem system(MachineWithDrive(6, DriveAnswering(c.identify)));
    DiskRecordUnderTest record(6);
    GetHardDiskInfo(WindowsOn(system).self(), record.record());

    record.ExpectChangedOnlyWithin({kModelField, kSerialField});
    EXPECT_EQ(record.record().driveNumber, 6);
    EXPECT_EQ(record.Text(kSerialField), c.serial);
    if (c.model != nullptr) {
        EXPECT_EQ(record.Text(kModelField), c.model);
    } else {
        EXPECT_EQ(record.bytes()[kModelField.offset], 0) << "a model that does not fit leaves its field empty";
    }
}

INSTANTIATE_TEST_SUITE_P(
    IdentifyData, DiskRecordTest,
    ::testing::Values(
        RecordCase{"Typical", IdentifyWith("WD-WCC6Y0ABCDEF", "WDC WD10EZEX-00BN5A0"), "WD-WCC6Y0ABCDEF",
                   "WDCWD10EZEX-00BN5A0"},
        RecordCase{"SpacesInsideAndAroundGo", IdentifyWith("   S3Z9 NB0K 123456", "Samsung SSD 860 EVO 500GB"),
                   "S3Z9NB0K123456", "SamsungSSD860EVO500GB"},
        RecordCase{"FullTwentyCharacterSerial", IdentifyWith("ABCDEFGHIJKLMNOPQRST", "M"), "ABCDEFGHIJKLMNOPQRST", "M"},
        RecordCase{"ThirtyOneCharacterModelFits", IdentifyWith("S", "1234567890123456789012345678901"), "S",
                   "1234567890123456789012345678901"},
        RecordCase{"FortyWithInnerSpacesFitsWhenThirtyOneRemain",
                   IdentifyWith("S", "ABC DEF GHI JKL MNO PQR STU VWX YZ1 2345"), "S",
                   "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345"},
        RecordCase{"ThirtyTwoCharacterModelLeavesFieldEmpty",
                   IdentifyWith("SERIAL", "12345678901234567890123456789012"), "SERIAL", nullptr},
        RecordCase{"FortyCharacterModelLeavesFieldEmpty",
                   IdentifyWith("SERIAL", "ST4000DM004-2CV104ABCDEFGHIJKLMNOPQRSTUV"), "SERIAL", nullptr},
        RecordCase{"ThirtyTwoLeftAfterInnerSpacesLeavesFieldEmpty",
                   IdentifyWith("SERIAL", "ABCD EFGH IJKL MNOP QRST UVWX YZ12 3456"), "SERIAL", nullptr},
        RecordCase{"AllZeroGivesTwoEmptyFields", IdentifyBlock{}, "", ""},
        RecordCase{"HighByteIsTheFirstCharacter", SerialAndModelByHand(), "AB", "YZ"},
        RecordCase{"WordsAroundTheRunsAreIgnored", NeighboursFilled("SERIAL", "MODEL"), "SERIAL", "MODEL"},
        RecordCase{"NulsInsideTheRunsAreSkipped", WithInnerNuls(), "ABCD", "WXYZ"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AnswerHeaderCase {
    const char* name;
    BYTE driverError;
    BYTE ataError;
    std::optional<DWORD> bytesReturned;
};

void PrintTo(const AnswerHeaderCase& c, std::ostream* out) { *out << c.name; }

class IdentifyAnswerHeaderTest : public ::testing::TestWithParam<AnswerHeaderCase> {};

// Only the control call's success decides: the driver's status bytes and
// the count of bytes it says it returned are not looked at.
TEST_P(IdentifyAnswerHeaderTest, StatusBytesAndByteCountDoNotStopTheTexts) {
    const AnswerHeaderCase& c = GetParam();
    ScriptedDrive drive = DriveAnswering(IdentifyWith("SERIAL", "MODEL"));
    drive.identifyDriverError = c.driverError;
    drive.identifyAtaError = c.ataError;
    drive.identifyBytesReturned = c.bytesReturned;
    ScriptedSystem system(MachineWithDrive(0, drive));
    DiskRecordUnderTest record(0);
    GetHardDiskInfo(WindowsOn(system).self(), record.record());

    EXPECT_EQ(record.Text(kSerialField), "SERIAL");
    EXPECT_EQ(record.Text(kModelField), "MODEL");
    record.ExpectChangedOnlyWithin({kModelField, kSerialField});
}

INSTANTIATE_TEST_SUITE_P(Answers, IdentifyAnswerHeaderTest,
                         ::testing::Values(AnswerHeaderCase{"DriverErrorSet", 0x01, 0, std::nullopt},
                                           AnswerHeaderCase{"AtaErrorAborted", 0, 0x04, std::nullopt},
                                           AnswerHeaderCase{"NoBytesReturned", 0, 0, 0u},
                                           AnswerHeaderCase{"OnlyTheHeaderReturned", 0, 0, 16u},
                                           AnswerHeaderCase{"ErrorsAndAShortCount", 0xFF, 0x51, 100u}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    ScriptedDrive drive;
    std::vector<std::string> operations;
};

ScriptedDrive FailingDrive(void (*spoil)(ScriptedDrive&)) {
    ScriptedDrive drive = DriveAnswering(IdentifyWith("SERIAL", "MODEL"));
    spoil(drive);
    return drive;
}

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class DiskRecordFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DiskRecordFailureTest, LeavesTheRecordUntouchedAndTheDriveClosed) {
    const FailureCase& c = GetParam();
    ScriptedSystem system(MachineWithDrive(2, c.drive));
    DiskRecordUnderTest record(2);
    GetHardDiskInfo(WindowsOn(system).self(), record.record());

    record.ExpectUntouched();
    EXPECT_EQ(system.operations(), c.operations);
    EXPECT_TRUE(system.held().empty());
}

const std::vector<std::string> kOpenOnly = {"CreateFileA"};
const std::vector<std::string> kAfterVersion = {"CreateFileA", "DeviceIoControl", "CloseHandle"};
const std::vector<std::string> kAfterIdentify = {"CreateFileA", "DeviceIoControl", "DeviceIoControl", "CloseHandle"};

INSTANTIATE_TEST_SUITE_P(
    Steps, DiskRecordFailureTest,
    ::testing::Values(
        FailureCase{"DoesNotOpen", FailingDrive([](ScriptedDrive& d) { d.opens = false; }), kOpenOnly},
        FailureCase{"VersionQueryFails", FailingDrive([](ScriptedDrive& d) { d.versionQueryFails = true; }),
                    kAfterVersion},
        FailureCase{"DeviceMapIsZero", FailingDrive([](ScriptedDrive& d) { d.deviceMap = 0; }), kAfterVersion},
        FailureCase{"IdentifyFails", FailingDrive([](ScriptedDrive& d) { d.identifyFails = true; }), kAfterIdentify},
        FailureCase{"PacketIdentifyFails", FailingDrive([](ScriptedDrive& d) {
                        d.deviceMap = 0x10;
                        d.identifyFails = true;
                    }),
                    kAfterIdentify}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* name;
    std::vector<std::int32_t> drives;
    std::int32_t asked;
    const char* path;
    bool identified;
};

void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class DiskRecordNumberTest : public ::testing::TestWithParam<NumberCase> {};

// Unlike the count, the record's number is tried whatever it is.
TEST_P(DiskRecordNumberTest, OpensWhicheverDriveTheRecordNames) {
    const NumberCase& c = GetParam();
    Machine machine;
    for (std::int32_t number : c.drives) {
        machine.drives[number] = DriveAnswering(IdentifyWith("SN" + std::to_string(number), "M"));
    }
    ScriptedSystem system(std::move(machine));
    DiskRecordUnderTest record(c.asked);
    GetHardDiskInfo(WindowsOn(system).self(), record.record());

    ASSERT_FALSE(system.callsOf("CreateFileA").empty());
    EXPECT_EQ(system.callsOf("CreateFileA").front().rfind("\"" + std::string(c.path) + "\"", 0), 0u)
        << system.callsOf("CreateFileA").front();
    if (c.identified) {
        EXPECT_EQ(record.Text(kSerialField), "SN" + std::to_string(c.asked));
        record.ExpectChangedOnlyWithin({kModelField, kSerialField});
    } else {
        record.ExpectUntouched();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, DiskRecordNumberTest,
    ::testing::Values(
        NumberCase{"FirstOfAGap", {0, 2}, 0, R"(\\.\PHYSICALDRIVE0)", true},
        NumberCase{"InTheGap", {0, 2}, 1, R"(\\.\PHYSICALDRIVE1)", false},
        NumberCase{"AfterTheGap", {0, 2}, 2, R"(\\.\PHYSICALDRIVE2)", true},
        NumberCase{"PastTheCountedRange", {0, 25}, 25, R"(\\.\PHYSICALDRIVE25)", true},
        NumberCase{"AbsentPastTheCountedRange", {0}, 20, R"(\\.\PHYSICALDRIVE20)", false},
        NumberCase{"MinusOne", {0}, -1, R"(\\.\PHYSICALDRIVE-1)", false},
        NumberCase{"Lowest", {0}, std::numeric_limits<std::int32_t>::min(), R"(\\.\PHYSICALDRIVE-2147483648)", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts whose lengths differ from drive to drive, so that a text which ran
// into another call's would show.
std::string SerialOfDrive(int number) {
    return "SERIAL" + std::string(number + 1, static_cast<char>('A' + number)) + std::to_string(number);
}

// The model as the drive stores it holds a space; the record's does not.
std::string ModelOfDrive(int number, const char* separator = "") {
    return "MODEL" + std::string(separator) + std::string(2 * number + 1, static_cast<char>('a' + number)) +
           std::to_string(number);
}

// Each call extracts into a buffer of its own, so calls on different threads
// must never see each other's texts.
TEST(DiskRecordConcurrency, SimultaneousCallsGetTheirOwnRecords) {
    constexpr int kThreads = 8;
    constexpr int kCallsEach = 300;
    std::vector<std::unique_ptr<ScriptedSystem>> systems;
    for (int t = 0; t < kThreads; ++t) {
        systems.push_back(std::make_unique<ScriptedSystem>(
            MachineWithDrive(t, DriveAnswering(IdentifyWith(SerialOfDrive(t), ModelOfDrive(t, " "))))));
    }

    std::atomic<int> ready{0};
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::string serial = SerialOfDrive(t);
            const std::string model = ModelOfDrive(t);
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
                std::this_thread::yield();
            }
            for (int i = 0; i < kCallsEach; ++i) {
                DiskRecord record;
                std::memset(&record, 0xEE, sizeof(record));
                record.driveNumber = t;
                GetHardDiskInfo(WindowsOn(*systems[t]).self(), record);
                if (serial != record.serial || model != record.model) {
                    ++wrong[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(wrong[t], 0) << "thread " << t << " got another call's texts";
        EXPECT_EQ(systems[t]->callsOf("CloseHandle").size(), static_cast<std::size_t>(kCallsEach));
    }
}

}  // namespace
}  // namespace kelvoran
