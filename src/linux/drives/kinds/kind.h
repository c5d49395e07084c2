// The kinds of drive and how each is identified. A kind says which disks
// may be of it (by the kernel's name) and asks such a disk its one command;
// the table in table.cpp says which kinds are tried, in what order. Adding a
// kind is one file beside this one and one row of that table.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "drives/kernel.h"
#include "facts/facts.h"

namespace kelvoran::linux_layer {

// An open disk: its /sys/block name, where its link leads, its descriptor.
struct OpenDisk {
    std::string_view name;
    std::string_view devicePath;
    int fd = -1;
};

// What a kind made of a disk: its identity (which may be nothing: the disk
// is of this kind and was not identified), or no answer, and the next kind
// the disk may be is tried.
using KindAnswer = std::optional<DriveIdentity>;

struct DriveKind {
    std::string_view name;
    bool (*mayBe)(std::string_view diskName);
    KindAnswer (*identify)(DriveKernel& kernel, const OpenDisk& disk);
};

extern const DriveKind kNvmeKind;
extern const DriveKind kAtaKind;
extern const DriveKind kScsiKind;
extern const DriveKind kVirtioKind;
extern const DriveKind kMmcKind;

// The kinds, in the order they are tried.
std::span<const DriveKind* const> DriveKinds();

// The disk's identity from the first kind that answers; nothing when none
// does.
DriveIdentity IdentifyByKind(DriveKernel& kernel, const OpenDisk& disk);

// For a disk on USB storage, how many levels above the disk's `device` link
// the USB device sits (scsi.cpp); none for any other disk.
std::optional<std::size_t> UsbDeviceLevels(std::string_view devicePath);

}  // namespace kelvoran::linux_layer
