// The texts of drives that answer no ATA identify command, written into ATA
// identify data, which is what the logic reads a drive's texts from.
#pragma once

#include <string>
#include <string_view>

#include "drives/commands.h"

namespace kelvoran::linux_layer {

// The text with every blank and NUL removed, wherever they stand: the rule
// the logic applies to the identify words.
std::string CompactText(std::string_view text);

// A sysfs attribute's value without the line end the kernel writes after it.
std::string_view AttributeValue(std::string_view text);

// An MMC card's serial number as the kernel writes it ("0xdeadbeef\n"), in
// upper case without the 0x: "DEADBEEF".
std::string MmcSerialText(std::string_view attribute);

// ATA identify data carrying the serial in words 10-19 and the model in
// words 27-46, each compacted first; every other word is zero. A text whose
// compacted form is longer than its run leaves the run empty, so the field
// reads empty: a cut serial would name another drive.
AtaIdentifyBlock IdentifyBlockWithTexts(std::string_view serial, std::string_view model);

}  // namespace kelvoran::linux_layer
