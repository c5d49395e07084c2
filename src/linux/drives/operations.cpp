// The drive operations with Windows semantics. A drive is opened for reading
// only: udev rescans a whole disk each time a descriptor opened for writing
// is closed, so a count that opened drives for writing would disturb the
// machine. Write permission is still demanded, because on Windows opening a
// physical drive takes the rights that writing it would.
#include "drives/operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drives/answers.h"
#include "drives/device.h"
#include "drives/errors.h"
#include "drives/handles.h"
#include "drives/list.h"
#include "drives/sysfs.h"

namespace kelvoran::linux_layer {

namespace {

constexpr const char* kSysBlock = "/sys/block";

HANDLE FailOpen(DWORD error) {
    SetLastDriveError(error);
    return INVALID_HANDLE_VALUE;
}

BOOL Fail(DWORD error) {
    SetLastDriveError(error);
    return FALSE;
}

std::optional<std::string> DriveNode(std::size_t number) {
    const std::vector<std::string> names = PhysicalDriveNames(ReadBlockEntries(kSysBlock));
    if (number >= names.size()) {
        return std::nullopt;
    }
    return DeviceNodePath(names[number]);
}

class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int fd) : fd_(fd) {}
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A version answer only for a drive that really takes identify commands:
// tried rather than guessed from the sysfs driver, so USB bridges that
// translate ATA pass-through count and SCSI disks that refuse it do not.
DWORD ProbeIdentify(int fd) {
    if (IsNvmeDrive(fd)) {
        return 0;
    }
    AtaIdentifyBlock scratch{};
    const DWORD error = SendAtaIdentify(fd, kIdentifyDevice, scratch);
    // A refused command is a driver without SMART; missing rights stay
    // visible as such.
    return error == 0 || error == kErrorAccessDenied ? error : kErrorNotSupported;
}

DWORD ReadIdentify(int fd, BYTE command, AtaIdentifyBlock& data) {
    if (!IsNvmeDrive(fd)) {
        return SendAtaIdentify(fd, command, data);
    }
    // An NVMe drive has no packet-device identity.
    return command == kIdentifyDevice ? ReadNvmeIdentify(fd, data) : kErrorInvalidParameter;
}

BOOL AnswerVersion(int fd, LPVOID outBuffer, LPDWORD bytesReturned) {
    if (const DWORD error = ProbeIdentify(fd); error != 0) {
        return Fail(error);
    }
    WriteVersionAnswer(outBuffer);
    *bytesReturned = kVersionAnswerBytes;
    return TRUE;
}

BOOL AnswerIdentify(int fd, LPVOID inBuffer, LPVOID outBuffer, LPDWORD bytesReturned) {
    const std::optional<BYTE> command = RequestedIdentifyCommand(inBuffer);
    if (!command) {
        return Fail(kErrorInvalidParameter);
    }
    AtaIdentifyBlock data{};
    if (const DWORD error = ReadIdentify(fd, *command, data); error != 0) {
        return Fail(error);
    }
    WriteIdentifyAnswer(data, outBuffer);
    *bytesReturned = kIdentifyAnswerBytes;
    return TRUE;
}

}  // namespace

HANDLE CreateDriveFile(LPCSTR fileName, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition, DWORD, HANDLE) {
    const std::optional<std::size_t> number = ParseDrivePath(fileName);
    if (!number) {
        return FailOpen(kErrorFileNotFound);
    }
    if (creationDisposition != OPEN_EXISTING) {
        return FailOpen(kErrorInvalidParameter);
    }
    const std::optional<std::string> node = DriveNode(*number);
    if (!node) {
        return FailOpen(kErrorFileNotFound);
    }
    if (faccessat(AT_FDCWD, node->c_str(), W_OK, AT_EACCESS) != 0) {
        return FailOpen(WindowsErrorFromErrno(errno));
    }
    OwnedDescriptor fd(open(node->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        return FailOpen(WindowsErrorFromErrno(errno));
    }
    struct stat status {};
    if (fstat(fd.get(), &status) != 0 || !S_ISBLK(status.st_mode)) {
        return FailOpen(kErrorFileNotFound);
    }
    return AdoptDrive(fd.release());
}

BOOL CloseDriveHandle(HANDLE handle) {
    const std::optional<int> fd = ReleaseDrive(handle);
    if (!fd) {
        return Fail(kErrorInvalidHandle);
    }
    close(*fd);
    return TRUE;
}

BOOL DriveIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                    DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped) {
    // Drive handles are never opened for overlapped I/O, so the count of
    // bytes returned is the only way the caller learns the answer's size.
    if (bytesReturned == nullptr || overlapped != nullptr) {
        return Fail(kErrorInvalidParameter);
    }
    *bytesReturned = 0;
    const std::optional<int> fd = HeldDrive(device);
    if (!fd) {
        return Fail(kErrorInvalidHandle);
    }
    if (const auto error = SmartBufferError(ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize)) {
        return Fail(*error);
    }
    if (ioControlCode == SMART_GET_VERSION) {
        return AnswerVersion(*fd, outBuffer, bytesReturned);
    }
    return AnswerIdentify(*fd, inBuffer, outBuffer, bytesReturned);
}

}  // namespace kelvoran::linux_layer
