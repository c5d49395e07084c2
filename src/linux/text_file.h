// Whole-file reads of the kernel's text files (/proc, /sys), which report a
// size of 0 and must be read to their end.
#pragma once

#include <optional>
#include <string>

namespace kelvoran::linux_layer {

// The file's contents, or none when it cannot be opened or read.
std::optional<std::string> ReadTextFile(const std::string& path);

}  // namespace kelvoran::linux_layer
