#include "disk/disk_record.h"

#include <cstddef>
#include <cstring>

#include "disk/drive_path.h"
#include "disk/identify_text.h"
#include "frame/text_field.h"

namespace kelvoran {

namespace {

// Gives the SMART device map, or 0 when the driver offers no SMART interface.
BYTE QueryDeviceMap(System& system, HANDLE drive) {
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

BOOL SendIdentify(System& system, HANDLE drive, BYTE command, IdentifyAnswer& answer) {
    SENDCMDINPARAMS block = IdentifyCommandBlock(command);
    DWORD returned = 0;
    return system.DeviceIoControl(drive, SMART_RCV_DRIVE_DATA, &block, kSmartCommandBytes, answer.bytes,
                                  sizeof(answer.bytes), &returned, nullptr);
}

void GetHardDiskInfo(System& system, DiskRecord& record) {
    IdentifyAnswer answer{};
    {
        OwnedHandle drive = OpenDrive(system, record.driveNumber);
        if (!drive.valid()) {
            return;
        }
        const BYTE deviceMap = QueryDeviceMap(system, drive.get());
        if (deviceMap == 0) {
            return;
        }
        const BYTE command = (deviceMap & kAtapiDeviceMapBit) ? kIdentifyPacketDevice : kIdentifyDevice;
        if (!SendIdentify(system, drive.get(), command, answer)) {
            return;
        }
    }  // the drive is closed before the answer is read

    std::uint8_t data[kIdentifyDataBytes];
    std::memcpy(data, answer.bytes + kIdentifyAnswerHeaderBytes, sizeof(data));
    const IdentifyWords words = WidenIdentifyData(data);

    // Both texts pass through one buffer, so the serial number is written
    // out before the model number is extracted.
    ExtractBuffer buffer;
    BoundedWrite(FieldOf(record.serial), "%s", ExtractIdentifyText(words, kSerialFirstWord, kSerialLastWord, buffer));
    BoundedWrite(FieldOf(record.model), "%s", ExtractIdentifyText(words, kModelFirstWord, kModelLastWord, buffer));
}

}  // namespace kelvoran
