#include "sanitize.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "identifier_shapes.h"
#include "text.h"
#include "utf8.h"

namespace kelvoran::inventory {

namespace {

constexpr std::string_view kNoAddress = "0.0.0.0";
// A shorter value would match inside too many innocent words to be worth
// looking for in other texts; it is still masked in its own field.
constexpr std::size_t kShortestSearched = 3;
// Hardware addresses as systemd names the adapters it knows by them.
constexpr std::string_view kHardwareAddressNamePrefixes[] = {"enx", "wlx"};
// Six bytes at two digits each.
constexpr std::size_t kHardwareAddressDigits = 12;

// The <cctype> functions accept only unsigned char values and EOF, so a plain char, which may be
// negative for a non-ASCII byte, is converted first here and in the two functions below.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string HexDigitsOf(std::string_view text) {
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), IsHexDigit);
    return digits;
}

// "{4D36E972-E325-11CE-BFC1-08002BE10318}" gives the GUID without its
// braces; anything else gives nothing.
std::string_view GuidIn(std::string_view name) {
    // The braces are optional: 38 characters with them, 36 without, so a bare GUID passes too. The
    // result is a view into the caller's string and must not outlive it.
    if (name.size() == 38 && name.front() == '{' && name.back() == '}') {
        name = name.substr(1, 36);
    }
    if (name.size() != 36) {
        return {};
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The dashes part the 36 characters into groups of 8, 4, 4, 4 and 12 hex digits.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? name[i] != '-' : !IsHexDigit(name[i])) {
            return {};
        }
    }
    return name;
}

// "enx001a2b3c4d5e" gives "001a2b3c4d5e"; anything else gives nothing.
std::string_view HardwareAddressIn(std::string_view name) {
    for (const std::string_view prefix : kHardwareAddressNamePrefixes) {
        // substr throws when its start lies past the end, so the prefix length is capped for names
        // shorter than the prefix.
        const std::string_view rest = name.substr(std::min(prefix.size(), name.size()));
        if (name.starts_with(prefix) && rest.size() == kHardwareAddressDigits &&
            std::all_of(rest.begin(), rest.end(), IsHexDigit)) {
            return rest;
        }
    }
    return {};
}

// The identifying values of one inventory, each with what replaces it, found
// in any letter case inside any text.
class Secrets {
public:
    void Add(std::string_view value, std::string mask) { Add(value, std::move(mask), false); }

    // An address inside a longer number ("10.0.0.1" in "10.0.0.15") is not it.
    void AddAddress(std::string_view address) {
        if (address != kNoAddress) {
            Add(address, Masked(address), true);
        }
    }

    // As written; its bytes in pairs joined by ':', by '-' or by nothing,
    // and in groups of four joined by '.'; and the EUI-64 interface
    // identifier an IPv6 address builds from it, in the same ways and as
    // the 16-bit groups of an address, with and without leading zeros.
    void AddHardwareAddress(std::string_view address) {
        Add(address, Masked(address));
        const std::string digits = HexDigitsOf(address);
        if (digits.size() % 2 != 0) {
            return;
        }
        AddGroupings(digits);
        if (digits.size() == kHardwareAddressDigits) {
            AddInterfaceIdentifier(digits);
        }
    }

    // "{4D36E972-E325-11CE-BFC1-08002BE10318}" without its braces, and its
    // digits without the dashes.
    void AddGuid(std::string_view guid) {
        Add(guid, Masked(guid));
        const std::string digits = HexDigitsOf(guid);
        Add(digits, Masked(digits));
    }

    // The text with each value replaced, and with every address and GUID
    // masked whoever's it is unless `keepShapes`; where they overlap, the
    // longest is replaced whole.
    std::string Scrubbed(std::string_view text, bool keepShapes = false) const {
        std::string out;
        std::size_t at = 0;
        while (at < text.size()) {
            const Secret* found = FoundAt(text, at);
            const std::size_t shape = keepShapes ? 0 : IdentifierAt(text, at);
            if (shape != 0 && (found == nullptr || shape > found->value.size())) {
                out += Masked(text.substr(at, shape));
                at += shape;
            } else if (found != nullptr) {
                out += found->mask;
                at += found->value.size();
            } else {
                const std::size_t length = Utf8LengthAt(text, at);
                out += text.substr(at, length);
                at += length;
            }
        }
        return out;
    }

    void Scrub(std::string& text, bool keepShapes = false) const { text = Scrubbed(text, keepShapes); }

private:
    void AddJoined(std::string_view digits, std::size_t width, std::string_view separator) {
        std::string written;
        for (std::size_t at = 0; at < digits.size(); at += width) {
            written += std::string(at == 0 ? "" : separator) + std::string(digits.substr(at, width));
        }
        Add(written, Masked(written));
    }

    void AddGroupings(std::string_view digits) {
        for (const std::string_view separator : {":", "-", ""}) {
            AddJoined(digits, 2, separator);
        }
        if (digits.size() % 4 == 0) {
            AddJoined(digits, 4, ".");
        }
    }

    // The identifier of RFC 4291's appendix A: the universal/local bit of
    // the first byte flipped and FFFE in the middle, 021a:2bff:fe3c:4d5e
    // for 00:1a:2b:3c:4d:5e, which fe80::21a:2bff:fe3c:4d5e shows.
    void AddInterfaceIdentifier(std::string_view digits) {
        constexpr char kHex[] = "0123456789abcdef";
        std::string identifier = std::string(digits.substr(0, 6)) + "fffe" + std::string(digits.substr(6));
        const int first = std::stoi(identifier.substr(0, 2), nullptr, 16) ^ 0x02;
        identifier[0] = kHex[first >> 4];
        identifier[1] = kHex[first & 0xF];
        AddGroupings(identifier);
        AddJoined(identifier, 4, ":");
        std::string trimmed;
        for (std::size_t at = 0; at < identifier.size(); at += 4) {
            std::string group = identifier.substr(at, 4);
            group.erase(0, std::min(group.find_first_not_of('0'), group.size() - 1));
            trimmed += (at == 0 ? "" : ":") + group;
        }
        Add(trimmed, Masked(trimmed));
    }

    struct Secret {
        std::string value;
        std::string mask;
        bool number = false;  // not found inside a longer number
    };

    void Add(std::string_view value, std::string mask, bool number) {
        // This also drops empty values, which would match at every position and keep Scrubbed from
        // moving forward.
        if (value.size() < kShortestSearched) {
            return;
        }
        const auto longer = [](const Secret& a, std::size_t size) { return a.value.size() > size; };
        // Finds the first entry that is not longer than the new value, so inserting there keeps
        // the order: a value of 12 bytes goes between entries of 17 and 8. FoundAt returns the
        // first match and relies on this to prefer the longest.
        const auto place = std::lower_bound(secrets_.begin(), secrets_.end(), value.size(), longer);
        secrets_.insert(place, Secret{std::string(value), std::move(mask), number});
    }

    const Secret* FoundAt(std::string_view text, std::size_t at) const {
        for (const Secret& secret : secrets_) {
            const std::size_t end = at + secret.value.size();
            if (end > text.size() || !EqualIgnoringCase(text.substr(at, secret.value.size()), secret.value)) {
                continue;
            }
            if (secret.number && ((at > 0 && IsDigit(text[at - 1])) || (end < text.size() && IsDigit(text[end])))) {
                continue;
            }
            return &secret;
        }
        return nullptr;
    }

    std::vector<Secret> secrets_;  // longest first
};

Secrets SecretsOf(const Inventory& inventory) {
    Secrets secrets;
    if (!inventory.computerName.empty()) {
        secrets.Add(inventory.computerName, std::string(kMaskedHostName));
        std::size_t at = 0;
        while (at <= inventory.computerName.size()) {
            const std::size_t dot = std::min(inventory.computerName.find('.', at), inventory.computerName.size());
            secrets.Add(std::string_view(inventory.computerName).substr(at, dot - at), std::string(kMaskedHostName));
            at = dot + 1;
        }
    }
    secrets.Add(inventory.userName, Masked(inventory.userName));
    secrets.AddAddress(inventory.ipAddress);
    for (const Disk& disk : inventory.disks) {
        secrets.Add(disk.serial, Masked(disk.serial));
    }
    for (const Adapter& adapter : inventory.adapters) {
        secrets.AddHardwareAddress(adapter.hardwareAddress);
        secrets.AddAddress(adapter.ipAddress);
        secrets.AddAddress(adapter.gateway);
        if (const std::string_view address = HardwareAddressIn(adapter.name); !address.empty()) {
            secrets.AddHardwareAddress(address);
        }
        if (const std::string_view guid = GuidIn(adapter.name); !guid.empty()) {
            secrets.AddGuid(guid);
        }
    }
    return secrets;
}

void MaskAddress(std::string& address) {
    if (address != kNoAddress) {
        address = Masked(address);
    }
}

// The values themselves, whatever their length.
void MaskIdentifyingFields(Inventory& inventory) {
    // The fixed mask is not derived from the name, so an empty name has to be left empty here or
    // it would look like a masked one.
    if (!inventory.computerName.empty()) {
        inventory.computerName = std::string(kMaskedHostName);
    }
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
}

// A label's GBK bytes are printed too, so a label that changed is written
// anew from its masked text.
void ScrubLabel(const Secrets& secrets, std::string& utf8, std::string& gbk) {
    const std::string scrubbed = secrets.Scrubbed(utf8);
    // A label that did not change keeps the GBK bytes it came with and is not converted back from
    // UTF-8.
    if (scrubbed != utf8) {
        utf8 = scrubbed;
        gbk = Utf8ToGbk(utf8);
    }
}

void ScrubEveryText(const Secrets& secrets, Inventory& inventory) {
    for (std::string* text :
         {&inventory.library.file, &inventory.computerName, &inventory.userName, &inventory.ipAddress,
          &inventory.processor.name, &inventory.processor.identifier, &inventory.processor.vendor,
          &inventory.memory.total, &inventory.memory.available, &inventory.memory.used}) {
        secrets.Scrub(*text);
    }
    ScrubLabel(secrets, inventory.processor.summary, inventory.processor.summaryGbk);
    for (Disk& disk : inventory.disks) {
        secrets.Scrub(disk.model);
        secrets.Scrub(disk.serial);
    }
    for (Adapter& adapter : inventory.adapters) {
        for (std::string* text :
             {&adapter.name, &adapter.description, &adapter.hardwareAddress, &adapter.ipAddress, &adapter.gateway}) {
            secrets.Scrub(*text);
        }
        // A mask is shaped as an address but names none.
        secrets.Scrub(adapter.subnetMask, true);
        ScrubLabel(secrets, adapter.type, adapter.typeGbk);
    }
}

}  // namespace

std::string Masked(std::string_view utf8) {
    std::string out;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t length = Utf8LengthAt(utf8, at);
        const auto byte = static_cast<unsigned char>(utf8[at]);
        // Only a single ASCII byte that is neither letter nor digit is kept. A multi-byte
        // character gives one x however many bytes it has, so "é-7" becomes "x-x", and a stray
        // byte of 0x80 or more is masked as well.
        out += (length == 1 && byte < 0x80 && std::isalnum(byte) == 0) ? utf8[at] : 'x';
        at += length;
    }
    return out;
}

Inventory Sanitized(Inventory inventory) {
    const Secrets secrets = SecretsOf(inventory);
    MaskIdentifyingFields(inventory);
    ScrubEveryText(secrets, inventory);
    return inventory;
}

}  // namespace kelvoran::inventory
