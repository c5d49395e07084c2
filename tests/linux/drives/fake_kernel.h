// A machine's disks as data, standing in for the kernel behind the drive
// layer: each disk says what it answers, and the kernel counts every
// exchange and keeps which descriptors are still open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drives/kernel.h"

namespace kelvoran::linux_layer::testing {

// The defaults describe a disk that opens but refuses everything else: identify fails with
// ERROR_IO_DEVICE, both INQUIRY answers are absent and there are no attributes. A test fills in
// just what its disk should answer.
struct FakeDisk {
    std::string name;
    DWORD openError = 0;
    bool nvme = false;
    // IDENTIFY DEVICE through pass-through, or Identify Controller for NVMe.
    DWORD identifyError = ERROR_IO_DEVICE;
    // Already in ATA layout for NVMe disks too, because NvmeIdentify in this interface returns the
    // converted block.
    AtaIdentifyBlock identify{};
    // INQUIRY answers, none for a command the device refuses.
    std::optional<std::vector<std::uint8_t>> standardInquiry;
    // Given for any page number asked, since the fake does not look at which page it is.
    std::optional<std::vector<std::uint8_t>> serialPage;
    std::map<std::string, std::string> attributes;  // by path under the disk's sysfs directory
};

// Standard INQUIRY data of a disk: vendor and product padded with blanks, as
// a device writes them.
inline std::vector<std::uint8_t> StandardInquiry(const std::string& vendor, const std::string& product) {
    // 36 bytes are the 5 up to the length byte plus the 31 it announces. Vendor has 8 bytes from
    // offset 8 and product 16 from offset 16; the last four stay blank. Longer texts would run
    // into the next field.
    std::vector<std::uint8_t> data(36, ' ');
    data[0] = 0x00;  // a disk, connected
    data[1] = 0x00;
    data[2] = 0x06;
    data[3] = 0x02;
    data[4] = 31;  // additional length
    data[5] = data[6] = data[7] = 0;
    std::memcpy(data.data() + 8, vendor.data(), vendor.size());
    std::memcpy(data.data() + 16, product.data(), product.size());
    return data;
}

// The unit serial number page: a 4-byte header with page code 0x80, then the serial without a
// terminator. The length is stored in one byte, so the serial can have at most 255 characters.
inline std::vector<std::uint8_t> SerialPage(const std::string& serial) {
    std::vector<std::uint8_t> data(4 + serial.size());
    data[1] = 0x80;
    data[3] = static_cast<std::uint8_t>(serial.size());
    std::memcpy(data.data() + 4, serial.data(), serial.size());
    return data;
}

inline FakeDisk NamedDisk(std::string name) {
    FakeDisk disk;
    disk.name = std::move(name);
    return disk;
}

// Open descriptors map to pointers into the disk list, so that list must not change after
// construction. Counters are public for tests to compare, and they go up before an outcome is
// decided, so refused requests count as well; opens is the exception and counts successes.
class FakeKernel final : public DriveKernel {
public:
    explicit FakeKernel(std::vector<FakeDisk> disks) : disks_(std::move(disks)) {}

    std::vector<BlockEntry> ListDisks() override {
        ++listings;
        std::vector<BlockEntry> entries;
        for (const FakeDisk& disk : disks_) {
            // The entries keep the order the test gave, with the same device path for each disk
            // apart from its name.
            entries.push_back({disk.name, "../devices/pci0000:00/0000:00:05.0/block/" + disk.name});
        }
        return entries;
    }

    OpenedDisk Open(std::string_view name) override {
        const FakeDisk* disk = Find(name);
        if (disk == nullptr) {
            return {-1, ERROR_FILE_NOT_FOUND};
        }
        if (disk->openError != 0) {
            return {-1, disk->openError};
        }
        // Numbers are never reused, so a descriptor kept after its close cannot match a later
        // open.
        const int fd = nextFd_++;
        open_[fd] = disk;
        ++opens;
        return {fd, 0};
    }

    void Close(int fd) override {
        // Nothing erased means the descriptor was already closed or was never handed out. It is
        // counted instead of failing at once, so the test can assert on it later.
        if (open_.erase(fd) == 0) {
            ++strayCloses;
        }
    }

    bool IsNvme(int fd) override { return Disk(fd).nvme; }

    DWORD AtaIdentify(int fd, std::uint8_t command, AtaIdentifyBlock& data) override {
        ++exchanges;
        ataCommands.push_back(command);
        const FakeDisk& disk = Disk(fd);
        // Command 0xA1 fails with ERROR_IO_DEVICE even on a disk whose identify works, and an NVMe
        // disk refuses every ATA command with ERROR_INVALID_PARAMETER. The data block is left
        // untouched on failure.
        if (disk.nvme || command != 0xEC || disk.identifyError != 0) {
            return disk.nvme ? ERROR_INVALID_PARAMETER : (command != 0xEC ? ERROR_IO_DEVICE : disk.identifyError);
        }
        data = disk.identify;
        return 0;
    }

    DWORD NvmeIdentify(int fd, AtaIdentifyBlock& data) override {
        ++exchanges;
        const FakeDisk& disk = Disk(fd);
        if (disk.identifyError != 0) {
            return disk.identifyError;
        }
        data = disk.identify;
        return 0;
    }

    DWORD Inquiry(int fd, std::optional<std::uint8_t> page, InquiryData& data, std::size_t& received) override {
        ++exchanges;
        ++inquiries;
        const FakeDisk& disk = Disk(fd);
        const auto& answer = page ? disk.serialPage : disk.standardInquiry;
        // Cleared before the answer is looked up, so a refusal reports no bytes.
        received = 0;
        if (!answer) {
            return ERROR_IO_DEVICE;
        }
        // Cut to the caller's buffer, like a transfer with a limited allocation length.
        received = std::min(answer->size(), data.size());
        std::memcpy(data.data(), answer->data(), received);
        return 0;
    }

    std::optional<std::string> Attribute(std::string_view name, std::string_view path) override {
        ++attributeReads;
        const FakeDisk* disk = Find(name);
        if (disk == nullptr) {
            return std::nullopt;
        }
        const auto found = disk->attributes.find(std::string(path));
        if (found == disk->attributes.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    std::size_t stillOpen() const { return open_.size(); }

    int listings = 0;
    int opens = 0;
    // Includes inquiries, but not opens, listings or attribute reads.
    int exchanges = 0;
    int inquiries = 0;
    int attributeReads = 0;
    int strayCloses = 0;
    std::vector<std::uint8_t> ataCommands;

private:
    const FakeDisk* Find(std::string_view name) const {
        for (const FakeDisk& disk : disks_) {
            if (disk.name == name) {
                return &disk;
            }
        }
        return nullptr;
    }
    // Using a descriptor that is not open throws std::out_of_range, so such a mistake fails the
    // test.
    const FakeDisk& Disk(int fd) const { return *open_.at(fd); }

    std::vector<FakeDisk> disks_;
    std::map<int, const FakeDisk*> open_;
    // Far above any descriptor this process opens: nothing here is real.
    int nextFd_ = 900000;
};

}  // namespace kelvoran::linux_layer::testing
