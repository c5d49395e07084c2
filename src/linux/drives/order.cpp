#include "drives/order.h"

#include <array>
#include <cstdint>

#include "drives/ascii.h"

namespace kelvoran::linux_layer {

namespace {

// Disk names whose suffix the kernel counts in letters.
constexpr std::array<std::string_view, 3> kLetterCountedPrefixes = {"sd", "vd", "xvd"};
// 26^6 suffixes are more disks than any machine has; a longer run is left as
// it stands, which keeps the count within 32 bits.
constexpr std::size_t kMaxCountedLetters = 6;
constexpr std::uint32_t kLetters = 26;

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

bool IsLetterCount(std::string_view suffix) {
    if (suffix.empty() || suffix.size() > kMaxCountedLetters) {
        return false;
    }
    for (const char c : suffix) {
        if (!IsLowerLetter(c)) {
            return false;
        }
    }
    return true;
}

// a is 1, z is 26, aa is 27: the count the kernel's letters stand for.
std::uint32_t LetterCount(std::string_view suffix) {
    std::uint32_t count = 0;
    for (const char c : suffix) {
        count = count * kLetters + static_cast<std::uint32_t>(c - 'a' + 1);
    }
    return count;
}

}  // namespace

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

std::string KernelOrderKey(std::string_view name) {
    for (const std::string_view prefix : kLetterCountedPrefixes) {
        if (name.starts_with(prefix) && IsLetterCount(name.substr(prefix.size()))) {
            return std::string(prefix) + std::to_string(LetterCount(name.substr(prefix.size())));
        }
    }
    return std::string(name);
}

bool KernelNameLess(std::string_view left, std::string_view right) {
    const std::string a = KernelOrderKey(left);
    const std::string b = KernelOrderKey(right);
    if (NaturalNameLess(a, b)) {
        return true;
    }
    if (NaturalNameLess(b, a)) {
        return false;
    }
    return left < right;
}

}  // namespace kelvoran::linux_layer
