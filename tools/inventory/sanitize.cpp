#include "sanitize.h"

#include <cctype>

#include "utf8.h"

namespace kelvoran::inventory {

namespace {

constexpr std::string_view kNoAddress = "0.0.0.0";

void MaskAddress(std::string& address) {
    if (address != kNoAddress) {
        address = Masked(address);
    }
}

}  // namespace

std::string Masked(std::string_view utf8) {
    std::string out;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t length = Utf8LengthAt(utf8, at);
        const auto byte = static_cast<unsigned char>(utf8[at]);
        out += (length == 1 && byte < 0x80 && std::isalnum(byte) == 0) ? utf8[at] : 'x';
        at += length;
    }
    return out;
}

Inventory Sanitized(Inventory inventory) {
    inventory.computerName = Masked(inventory.computerName);
    inventory.userName = Masked(inventory.userName);
    MaskAddress(inventory.ipAddress);
    for (Disk& disk : inventory.disks) {
        disk.serial = Masked(disk.serial);
    }
    for (Adapter& adapter : inventory.adapters) {
        adapter.hardwareAddress = Masked(adapter.hardwareAddress);
        MaskAddress(adapter.ipAddress);
        MaskAddress(adapter.gateway);
    }
    return inventory;
}

}  // namespace kelvoran::inventory
