#include "drives/operations.h"

#include "drives/answers.h"
#include "drives/handles.h"
#include "drives/list.h"
#include "windows/facts/smart_layout.h"

namespace kelvoran::linux_layer {

// The Windows answers this layer gives back are shaped by the Windows layer's constants.
using namespace windows_layer;

CallDrives::~CallDrives() {
    for (const auto& [fd, drive] : held_) {
        kernel_->Close(fd);
    }
}

HANDLE CallDrives::FailOpen(DWORD error) {
    lastError_ = error;
    return INVALID_HANDLE_VALUE;
}

BOOL CallDrives::Fail(DWORD error) {
    lastError_ = error;
    return FALSE;
}

std::optional<std::string> CallDrives::NameOf(std::size_t number) {
    if (!names_) {
        names_ = PhysicalDriveNames(kernel_->ListDisks());
    }
    if (number >= names_->size()) {
        return std::nullopt;
    }
    return (*names_)[number];
}

HANDLE CallDrives::Open(LPCSTR fileName, DWORD creationDisposition) {
    const std::optional<std::size_t> number = ParseDrivePath(fileName);
    if (!number) {
        return FailOpen(ERROR_FILE_NOT_FOUND);
    }
    if (creationDisposition != OPEN_EXISTING) {
        return FailOpen(ERROR_INVALID_PARAMETER);
    }
    std::optional<std::string> name = NameOf(*number);
    if (!name) {
        return FailOpen(ERROR_FILE_NOT_FOUND);
    }
    const OpenedDisk opened = kernel_->Open(*name);
    if (opened.fd < 0) {
        return FailOpen(opened.error);
    }
    // Recording the drive allocates and may throw; the descriptor must not
    // be lost when it does.
    try {
        held_.emplace(opened.fd, HeldDrive{std::move(*name), std::nullopt});
    } catch (...) {
        kernel_->Close(opened.fd);
        throw;
    }
    return HandleFromDescriptor(opened.fd);
}

BOOL CallDrives::Close(HANDLE handle) {
    const std::optional<int> fd = DescriptorFromHandle(handle);
    if (!fd || held_.erase(*fd) == 0) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    kernel_->Close(*fd);
    return TRUE;
}

const DriveIdentity& CallDrives::IdentityOf(int fd, HeldDrive& drive) {
    if (!drive.identity) {
        drive.identity = IdentifyDrive(*kernel_, fd, drive.name);
    }
    return *drive.identity;
}

// A version answer only for a drive that gave its texts: tried rather than
// guessed from the sysfs driver, so USB bridges that translate ATA
// pass-through count and disks that answer nothing do not.
BOOL CallDrives::AnswerVersion(int fd, HeldDrive& drive, LPVOID outBuffer, LPDWORD bytesReturned) {
    const DWORD error = IdentityOf(fd, drive).error;
    if (error != 0) {
        // A refused command is a driver without SMART; missing rights stay
        // visible as such.
        return Fail(error == static_cast<DWORD>(ERROR_ACCESS_DENIED) ? error : ERROR_NOT_SUPPORTED);
    }
    WriteVersionAnswer(outBuffer);
    *bytesReturned = kVersionAnswerBytes;
    return TRUE;
}

BOOL CallDrives::AnswerIdentify(int fd, HeldDrive& drive, LPVOID inBuffer, LPVOID outBuffer, LPDWORD bytesReturned) {
    const std::optional<BYTE> command = RequestedIdentifyCommand(inBuffer);
    if (!command) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (*command == kIdentifyDevice) {
        const DriveIdentity& identity = IdentityOf(fd, drive);
        if (identity.error != 0) {
            return Fail(identity.error);
        }
        WriteIdentifyAnswer(identity.data, outBuffer);
        *bytesReturned = kIdentifyAnswerBytes;
        return TRUE;
    }
    // Only an ATA device has a packet-device identity: the command goes to
    // the drive as it is, never to an NVMe, virtio or MMC drive.
    const DiskKind kind = KindOfDisk(drive.name);
    if (kind == DiskKind::kVirtio || kind == DiskKind::kMmc || kernel_->IsNvme(fd)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    AtaIdentifyBlock data{};
    if (const DWORD error = kernel_->AtaIdentify(fd, *command, data); error != 0) {
        return Fail(error);
    }
    WriteIdentifyAnswer(data, outBuffer);
    *bytesReturned = kIdentifyAnswerBytes;
    return TRUE;
}

BOOL CallDrives::IoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                           DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped) {
    // Drive handles are never opened for overlapped I/O, so the count of
    // bytes returned is the only way the caller learns the answer's size.
    if (bytesReturned == nullptr || overlapped != nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    *bytesReturned = 0;
    const std::optional<int> fd = DescriptorFromHandle(device);
    const auto held = fd ? held_.find(*fd) : held_.end();
    if (held == held_.end()) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (const auto error = SmartBufferError(ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize)) {
        return Fail(*error);
    }
    if (ioControlCode == SMART_GET_VERSION) {
        return AnswerVersion(*fd, held->second, outBuffer, bytesReturned);
    }
    return AnswerIdentify(*fd, held->second, inBuffer, outBuffer, bytesReturned);
}

}  // namespace kelvoran::linux_layer
