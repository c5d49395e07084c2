// The order drives are numbered in: the kernel's own naming order.
#pragma once

#include <string>
#include <string_view>

namespace kelvoran::linux_layer {

// Name order with runs of digits compared as numbers, so that nvme0n2
// comes before nvme0n10.
bool NaturalNameLess(std::string_view left, std::string_view right);

// The text a disk name is ordered by. The kernel names SCSI, virtio and Xen
// disks with a letter suffix counted like a number without a zero (a..z,
// then aa..az, ba..): such a suffix is written as its count, so that sdz
// (26) comes before sdaa (27). Any other name is its own key.
std::string KernelOrderKey(std::string_view name);

// The kernel's naming order: the keys in natural order, and the names
// themselves where two keys are equal, so the order stays strict.
bool KernelNameLess(std::string_view left, std::string_view right);

}  // namespace kelvoran::linux_layer
