// What the kinds read of disk names and sysfs attributes.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "drives/ascii.h"

namespace kelvoran::linux_layer {

// A name the kernel gives with `prefix` and a letter count: sda, sdaa, vdb.
inline bool HasLetterSuffix(std::string_view name, std::string_view prefix) {
    const std::string_view suffix = name.substr(std::min(prefix.size(), name.size()));
    return name.starts_with(prefix) && !suffix.empty() && std::all_of(suffix.begin(), suffix.end(), IsLowerLetter);
}

// A sysfs attribute's value without the line end the kernel writes after it.
inline std::string AttributeValue(std::string_view text) {
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// Whether a text holds anything but blanks and NULs, which the records
// remove.
inline bool HasVisibleText(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\0'; });
}

}  // namespace kelvoran::linux_layer
