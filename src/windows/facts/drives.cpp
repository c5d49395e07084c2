#include "windows/facts/drives.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace kelvoran::windows_layer {

namespace {

// Gives the SMART device map, or 0 when the driver offers no SMART interface.
BYTE QueryDeviceMap(WindowsApi& system, HANDLE drive) {
    GETVERSIONINPARAMS version{};
    DWORD returned = 0;
    if (!system.DeviceIoControl(drive, SMART_GET_VERSION, nullptr, 0, &version, sizeof(version), &returned, nullptr)) {
        return 0;
    }
    return version.bIDEDeviceMap;
}

SENDCMDINPARAMS IdentifyCommandBlock(BYTE command) {
    SENDCMDINPARAMS block;
    std::memset(&block, 0, sizeof(block));
    block.cBufferSize = kIdentifyDataBytes;
    block.irDriveRegs.bFeaturesReg = 0;
    block.irDriveRegs.bSectorCountReg = 1;
    block.irDriveRegs.bSectorNumberReg = 1;
    block.irDriveRegs.bCylLowReg = 0;
    block.irDriveRegs.bCylHighReg = 0;
    block.bDriveNumber = 0;
    // Master/slave select (bit 4) follows bit 0 of the drive number.
    block.irDriveRegs.bDriveHeadReg = static_cast<BYTE>(0xA0 | ((block.bDriveNumber & 1) << 4));
    block.irDriveRegs.bCommandReg = command;
    return block;
}

}  // namespace

// The prefix copied and the number written as "%ld" would write it; the
// 32 bytes hold the prefix, a sign, ten digits and the NUL.
std::array<char, 32> DrivePath(std::int32_t number) {
    std::array<char, 32> path{};
    char* const digits = std::copy(kDrivePathPrefix.begin(), kDrivePathPrefix.end(), path.data());
    std::to_chars(digits, path.data() + path.size() - 1, number);
    return path;
}

OwnedHandle OpenDrive(WindowsApi& system, std::int32_t number) {
    const auto path = DrivePath(number);
    const HANDLE handle = system.CreateFileA(path.data(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    return OwnedHandle(system, handle);
}

bool DriveOpens(WindowsApi& system, std::int32_t number) { return OpenDrive(system, number).valid(); }

BOOL SendIdentify(WindowsApi& system, HANDLE drive, BYTE command, IdentifyAnswer& answer) {
    SENDCMDINPARAMS block = IdentifyCommandBlock(command);
    DWORD returned = 0;
    return system.DeviceIoControl(drive, SMART_RCV_DRIVE_DATA, &block, kSmartCommandBytes, answer.bytes,
                                  sizeof(answer.bytes), &returned, nullptr);
}

DriveIdentity IdentifyDrive(WindowsApi& system, std::int32_t number) {
    IdentifyAnswer answer{};
    {
        OwnedHandle drive = OpenDrive(system, number);
        if (!drive.valid()) {
            return {};
        }
        const BYTE deviceMap = QueryDeviceMap(system, drive.get());
        if (deviceMap == 0) {
            return {};
        }
        const BYTE command = (deviceMap & kAtapiDeviceMapBit) ? kIdentifyPacketDevice : kIdentifyDevice;
        if (!SendIdentify(system, drive.get(), command, answer)) {
            return {};
        }
    }  // the drive is closed before the answer is read
    AtaIdentifyData data;
    std::memcpy(data.bytes.data(), answer.bytes + kIdentifyAnswerHeaderBytes, data.bytes.size());
    return data;
}

}  // namespace kelvoran::windows_layer
