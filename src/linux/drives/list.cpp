#include "drives/list.h"

#include <algorithm>

namespace kelvoran::linux_layer {

namespace {

constexpr std::string_view kVirtualDevices = "/devices/virtual/";
constexpr std::string_view kNvmeSubsystems = "/devices/virtual/nvme-subsystem/";
constexpr std::string_view kOpticalPrefix = "sr";
constexpr std::string_view kDrivePathPrefix = "\\\\.\\PHYSICALDRIVE";
// More digits than any drive count; keeps the parse free of overflow.
constexpr std::size_t kMaxDriveDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view DigitRun(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    return text.substr(from, end - from);
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

// Negative, zero or positive as the numbers the two digit runs spell.
int CompareNumbers(std::string_view left, std::string_view right) {
    left = WithoutLeadingZeros(left);
    right = WithoutLeadingZeros(right);
    if (left.size() != right.size()) {
        return left.size() < right.size() ? -1 : 1;
    }
    return left.compare(right);
}

// ASCII letters only, whatever the host's locale: the prefix is ASCII, and
// a locale's toupper is a library call a character.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
    return text.size() == upper.size() &&
           std::equal(text.begin(), text.end(), upper.begin(), [](char a, char b) { return AsciiUpper(a) == b; });
}

}  // namespace

bool IsPhysicalDrive(const BlockEntry& entry) {
    const bool hardwareBacked = entry.devicePath.find(kVirtualDevices) == std::string::npos ||
                                entry.devicePath.find(kNvmeSubsystems) != std::string::npos;
    return hardwareBacked && !entry.hidden && !std::string_view(entry.name).starts_with(kOpticalPrefix);
}

bool NaturalNameLess(std::string_view left, std::string_view right) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (IsDigit(left[i]) && IsDigit(right[j])) {
            const std::string_view a = DigitRun(left, i);
            const std::string_view b = DigitRun(right, j);
            if (const int order = CompareNumbers(a, b); order != 0) {
                return order < 0;
            }
            // Equal numbers: the run with fewer leading zeros first, so the
            // order stays strict.
            if (a.size() != b.size()) {
                return a.size() < b.size();
            }
            i += a.size();
            j += b.size();
            continue;
        }
        if (left[i] != right[j]) {
            return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[j]);
        }
        ++i;
        ++j;
    }
    return left.size() - i < right.size() - j;
}

std::vector<std::string> PhysicalDriveNames(std::vector<BlockEntry> entries) {
    std::vector<std::string> names;
    for (BlockEntry& entry : entries) {
        if (IsPhysicalDrive(entry)) {
            names.push_back(std::move(entry.name));
        }
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalNameLess(a, b); });
    return names;
}

std::string DeviceNodePath(std::string_view diskName) {
    std::string path = "/dev/";
    path += diskName;
    std::replace(path.begin(), path.end(), '!', '/');
    return path;
}

std::optional<std::size_t> ParseDrivePath(const char* fileName) {
    if (fileName == nullptr) {
        return std::nullopt;
    }
    const std::string_view path(fileName);
    if (path.size() <= kDrivePathPrefix.size() ||
        !EqualsIgnoringCase(path.substr(0, kDrivePathPrefix.size()), kDrivePathPrefix)) {
        return std::nullopt;
    }
    const std::string_view digits = path.substr(kDrivePathPrefix.size());
    const bool allDigits = std::all_of(digits.begin(), digits.end(), IsDigit);
    if (!allDigits || digits.size() > kMaxDriveDigits || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    std::size_t number = 0;
    for (char digit : digits) {
        number = number * 10 + static_cast<std::size_t>(digit - '0');
    }
    return number;
}

}  // namespace kelvoran::linux_layer
