// Runs inside the test guest as its only program: reads every drive through
// the library's exports and reports what it found on the console, one fact
// a line, each line starting with "KV:" so the log can be searched for it
// among the kernel's messages.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "drives/errors.h"
#include "drives/operations.h"
#include "kelvoran/kelvoran.h"

namespace {

using kelvoran::DWORD;
using kelvoran::GETVERSIONINPARAMS;
using kelvoran::HANDLE;
using kelvoran::SENDCMDINPARAMS;

// What a field holds when the call left it alone.
constexpr char kUntouched[] = "-";
constexpr uid_t kNobody = 65534;

void ReportDisk(std::int32_t number) {
    DiskRecord record{};
    record.driveNumber = number;
    std::memcpy(record.model, kUntouched, sizeof(kUntouched));
    std::memcpy(record.serial, kUntouched, sizeof(kUntouched));
    GetHardDiskInfo(&record);
    std::printf("KV:disk %d model=[%s] serial=[%s]\n", number, record.model, record.serial);
}

// IDENTIFY PACKET DEVICE, which a disk refuses: the layer must see the
// refusal in the pass-through's answer rather than hand back a block.
void ReportPacketIdentify(std::int32_t number, HANDLE drive) {
    SENDCMDINPARAMS command{};
    command.cBufferSize = 512;
    command.irDriveRegs.bSectorCountReg = 1;
    command.irDriveRegs.bSectorNumberReg = 1;
    command.irDriveRegs.bDriveHeadReg = 0xA0;
    command.irDriveRegs.bCommandReg = 0xA1;
    std::uint8_t answer[528] = {};
    DWORD returned = 0;
    if (kelvoran::linux_layer::DriveIoControl(drive, kelvoran::SMART_RCV_DRIVE_DATA, &command, sizeof(command) - 1,
                                              answer, sizeof(answer), &returned, nullptr)) {
        std::printf("KV:packet-identify %d ok bytes=%u\n", number, returned);
    } else {
        std::printf("KV:packet-identify %d error=%u\n", number, kelvoran::linux_layer::LastDriveError());
    }
}

// The SMART version query as the layer answers it, with the error code the
// seam cannot carry.
void ReportVersion(std::int32_t number) {
    char path[32];
    std::snprintf(path, sizeof(path), "\\\\.\\PHYSICALDRIVE%d", number);
    const HANDLE drive = kelvoran::linux_layer::CreateDriveFile(path, kelvoran::GENERIC_READ | kelvoran::GENERIC_WRITE,
                                                                kelvoran::FILE_SHARE_READ | kelvoran::FILE_SHARE_WRITE,
                                                                nullptr, kelvoran::OPEN_EXISTING, 0, nullptr);
    if (drive == kelvoran::INVALID_HANDLE_VALUE) {
        std::printf("KV:version %d open-error=%u\n", number, kelvoran::linux_layer::LastDriveError());
        return;
    }
    GETVERSIONINPARAMS version{};
    DWORD returned = 0;
    if (kelvoran::linux_layer::DriveIoControl(drive, kelvoran::SMART_GET_VERSION, nullptr, 0, &version, sizeof(version),
                                              &returned, nullptr)) {
        std::printf("KV:version %d map=0x%02x bytes=%u\n", number, version.bIDEDeviceMap, returned);
    } else {
        std::printf("KV:version %d error=%u\n", number, kelvoran::linux_layer::LastDriveError());
    }
    ReportPacketIdentify(number, drive);
    kelvoran::linux_layer::CloseDriveHandle(drive);
}

// The count once more from a child that gave up root, as an ordinary user
// would see it.
void ReportCountWithoutRoot() {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            std::printf("KV:unprivileged-count failed to drop root\n");
            _exit(1);
        }
        std::printf("KV:unprivileged-count %d\n", GetHardDiskNum());
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

int main() {
    const std::int32_t count = GetHardDiskNum();
    std::printf("KV:count %d\n", count);
    // One number past the count shows that an absent drive leaves the
    // record alone.
    for (std::int32_t number = 0; number <= count; ++number) {
        ReportDisk(number);
        ReportVersion(number);
    }
    ReportCountWithoutRoot();
    std::printf("KV:done\n");
    return 0;
}
