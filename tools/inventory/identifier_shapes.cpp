#include "identifier_shapes.h"

#include <algorithm>
#include <cctype>

namespace kelvoran::inventory {

namespace {

constexpr std::string_view kNoAddress = "0.0.0.0";
constexpr std::size_t kMaxIpv6Groups = 8;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::size_t RunOf(std::string_view text, std::size_t at, bool (*belongs)(char)) {
    std::size_t end = at;
    while (end < text.size() && belongs(text[end])) {
        ++end;
    }
    return end - at;
}

// Where a token may end: no letter or digit follows, nor a joiner that
// carries it on (".5" after an address, "-5e" after hardware address bytes).
bool EndsAt(std::string_view text, std::size_t end, char joiner) {
    if (end == text.size()) {
        return true;
    }
    if (IsAlnum(text[end])) {
        return false;
    }
    return !(text[end] == joiner && end + 1 < text.size() && IsAlnum(text[end + 1]));
}

// Four decimal numbers of 0 to 255 joined by '.', as they stand at `at`.
std::size_t Ipv4Length(std::string_view text, std::size_t at) {
    std::size_t end = at;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (end == text.size() || text[end] != '.') {
                return 0;
            }
            ++end;
        }
        const std::size_t digits = RunOf(text, end, IsDigit);
        if (digits == 0 || digits > 3) {
            return 0;
        }
        int value = 0;
        for (const char digit : text.substr(end, digits)) {
            value = value * 10 + (digit - '0');
        }
        if (value > 255) {
            return 0;
        }
        end += digits;
    }
    return end - at;
}

// The 16-bit groups a run of "h:h:h" stands for (an IPv4 part at its end
// counts two), or -1 when it is not such a run.
int Ipv6Groups(std::string_view part, bool mayEndInIpv4) {
    if (part.empty()) {
        return 0;
    }
    int groups = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t colon = std::min(part.find(':', at), part.size());
        const std::string_view piece = part.substr(at, colon - at);
        const bool last = colon == part.size();
        if (last && mayEndInIpv4 && piece.find('.') != std::string_view::npos) {
            return Ipv4Length(piece, 0) == piece.size() ? groups + 2 : -1;
        }
        if (piece.empty() || piece.size() > 4 || RunOf(piece, 0, IsHex) != piece.size()) {
            return -1;
        }
        ++groups;
        if (last) {
            return groups;
        }
        at = colon + 1;
    }
}

bool IsIpv6(std::string_view text) {
    const std::size_t gap = text.find("::");
    if (gap == std::string_view::npos) {
        return Ipv6Groups(text, true) == static_cast<int>(kMaxIpv6Groups);
    }
    const std::string_view tail = text.substr(gap + 2);
    if (tail.find("::") != std::string_view::npos) {
        return false;
    }
    const int head = Ipv6Groups(text.substr(0, gap), false);
    const int rest = Ipv6Groups(tail, true);
    return head >= 0 && rest >= 0 && head + rest < static_cast<int>(kMaxIpv6Groups);
}

bool IsIpv6Character(char c) { return IsHex(c) || c == ':' || c == '.'; }

// The longest address among the run of hexadecimal digits, ':' and '.' at
// `at`, less the ':' or '.' that may close a sentence.
std::size_t Ipv6Length(std::string_view text, std::size_t at) {
    std::size_t length = RunOf(text, at, IsIpv6Character);
    while (length > 0) {
        const std::string_view candidate = text.substr(at, length);
        if (candidate.find(':') != std::string_view::npos && IsIpv6(candidate) && EndsAt(text, at + length, '\0')) {
            return length;
        }
        if (candidate.back() != ':' && candidate.back() != '.') {
            return 0;
        }
        --length;
    }
    return 0;
}

// Groups of `width` hexadecimal digits joined by `joiner`, `count` of them
// and no more.
std::size_t GroupsLength(std::string_view text, std::size_t at, std::size_t width, char joiner, std::size_t count) {
    std::size_t end = at;
    for (std::size_t group = 0; group < count; ++group) {
        if (group > 0) {
            if (end == text.size() || text[end] != joiner) {
                return 0;
            }
            ++end;
        }
        if (RunOf(text, end, IsHex) != width) {
            return 0;
        }
        end += width;
    }
    return EndsAt(text, end, joiner) ? end - at : 0;
}

std::size_t HardwareAddressLength(std::string_view text, std::size_t at) {
    for (const char joiner : {':', '-'}) {
        for (const std::size_t bytes : {6, 8}) {
            if (const std::size_t length = GroupsLength(text, at, 2, joiner, bytes); length != 0) {
                return length;
            }
        }
    }
    return GroupsLength(text, at, 4, '.', 3);
}

std::size_t GuidLength(std::string_view text, std::size_t at) {
    constexpr std::size_t kGroups[] = {8, 4, 4, 4, 12};
    std::size_t end = at;
    for (const std::size_t width : kGroups) {
        if (end != at && (end == text.size() || text[end++] != '-')) {
            end = std::string_view::npos;
            break;
        }
        if (RunOf(text, end, IsHex) != width) {
            end = std::string_view::npos;
            break;
        }
        end += width;
    }
    if (end != std::string_view::npos && EndsAt(text, end, '-')) {
        return end - at;
    }
    return GroupsLength(text, at, 32, '\0', 1);
}

// A token starts where a word does: not after a letter or digit, nor after
// a joiner that follows one ("a-", "1:").
bool StartsAt(std::string_view text, std::size_t at) {
    if (at == 0) {
        return true;
    }
    const char before = text[at - 1];
    if (IsAlnum(before)) {
        return false;
    }
    const bool joiner = before == ':' || before == '.' || before == '-';
    return !(joiner && at >= 2 && IsAlnum(text[at - 2]));
}

}  // namespace

std::size_t IdentifierAt(std::string_view text, std::size_t at) {
    if (at >= text.size() || !StartsAt(text, at) || !IsIpv6Character(text[at])) {
        return 0;
    }
    std::size_t ipv4 = Ipv4Length(text, at);
    if (ipv4 != 0 && (!EndsAt(text, at + ipv4, '.') || text.substr(at, ipv4) == kNoAddress)) {
        ipv4 = 0;
    }
    return std::max({ipv4, Ipv6Length(text, at), HardwareAddressLength(text, at), GuidLength(text, at)});
}

}  // namespace kelvoran::inventory
