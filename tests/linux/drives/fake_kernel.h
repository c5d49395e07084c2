// A machine's disks as data, standing in for the kernel behind the drive
// layer: each disk says what it answers, and the kernel counts every
// exchange and keeps which descriptors are still open.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "drives/kernel.h"

namespace kelvoran::linux_layer::testing {

struct FakeDisk {
    std::string name;
    std::string devicePath;  // where its /sys/block link leads; a PCI disk's by default
    bool opens = true;
    // IDENTIFY DEVICE through pass-through, or Identify Controller for NVMe:
    // refused unless set, with the bytes that arrive.
    Exchange identify = Exchange::kRefused;
    AtaIdentifyBlock ataData{};
    std::size_t ataReceived = kIdentifyDataBytes;
    NvmeIdentifyBlock nvmeData{};
    // INQUIRY answers by page (none: the standard data); a page missing here
    // is refused.
    std::map<std::optional<std::uint8_t>, std::vector<std::uint8_t>> inquiry;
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

inline std::vector<std::uint8_t> SupportedPages(std::vector<std::uint8_t> pages) {
    std::vector<std::uint8_t> data = {0x00, 0x00, 0x00, static_cast<std::uint8_t>(pages.size())};
    data.insert(data.end(), pages.begin(), pages.end());
    return data;
}

inline std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

inline FakeDisk NamedDisk(std::string name) {
    FakeDisk disk;
    disk.name = std::move(name);
    return disk;
}

class FakeKernel final : public DriveKernel {
public:
    explicit FakeKernel(std::vector<FakeDisk> disks) : disks_(std::move(disks)) {}

    std::vector<BlockEntry> ListDrives() override {
        ++listings;
        std::vector<BlockEntry> entries;
        for (const FakeDisk& disk : disks_) {
            const std::string path =
                disk.devicePath.empty()
                    ? "../devices/pci0000:00/0000:00:05.0/host0/target0:0:0/0:0:0:0/block/" + disk.name
                    : disk.devicePath;
            entries.push_back({disk.name, path});
        }
        return PhysicalDrives(entries);
    }

    int Open(std::string_view name) override {
        const FakeDisk* disk = Find(name);
        if (disk == nullptr || !disk->opens) {
            return -1;
        }
        const int fd = nextFd_++;
        open_[fd] = disk;
        ++opens;
        return fd;
    }

    void Close(int fd) override {
        // Nothing erased means the descriptor was already closed or was never handed out. It is
        // counted instead of failing at once, so the test can assert on it later.
        if (open_.erase(fd) == 0) {
            ++strayCloses;
        }
    }

    Exchange AtaIdentify(int fd, AtaIdentifyBlock& data, std::size_t& received) override {
        ++exchanges;
        ++passThroughs;
        const FakeDisk& disk = Disk(fd);
        received = 0;
        if (disk.identify == Exchange::kAnswered) {
            data = disk.ataData;
            received = disk.ataReceived;
        }
        return disk.identify;
    }

    Exchange NvmeIdentify(int fd, NvmeIdentifyBlock& data) override {
        ++exchanges;
        const FakeDisk& disk = Disk(fd);
        if (disk.identify == Exchange::kAnswered) {
            data = disk.nvmeData;
        }
        return disk.identify;
    }

    Exchange Inquiry(int fd, std::optional<std::uint8_t> page, InquiryData& data, std::size_t& received) override {
        ++exchanges;
        inquiredPages.push_back(page ? *page : -1);
        const FakeDisk& disk = Disk(fd);
        received = 0;
        const auto answer = disk.inquiry.find(page);
        if (answer == disk.inquiry.end()) {
            return Exchange::kRefused;
        }
        received = std::min(answer->second.size(), data.size());
        std::memcpy(data.data(), answer->second.data(), received);
        return Exchange::kAnswered;
    }

    std::optional<std::string> Attribute(std::string_view name, std::string_view path) override {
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
    std::vector<FakeDisk>& disks() { return disks_; }

    int listings = 0;
    int opens = 0;
    int exchanges = 0;
    int passThroughs = 0;
    int strayCloses = 0;
    std::vector<int> inquiredPages;  // -1 for the standard data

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
