#include "drives/identity.h"

#include "disk/identify_layout.h"

namespace kelvoran::linux_layer {

namespace {

constexpr std::string_view kHexPrefix = "0x";

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Two characters a word, the first in the word's high byte, which is the
// second byte of the little-endian word; an odd text ends in a NUL.
void PlaceRun(AtaIdentifyBlock& block, int firstWord, std::size_t characters, std::string_view text) {
    if (text.size() > characters) {
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t word = static_cast<std::size_t>(firstWord) + i / 2;
        block[2 * word + (i % 2 == 0 ? 1 : 0)] = static_cast<std::uint8_t>(text[i]);
    }
}

}  // namespace

std::string CompactText(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && c != '\0') {
            compact.push_back(c);
        }
    }
    return compact;
}

std::string_view AttributeValue(std::string_view text) {
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string MmcSerialText(std::string_view attribute) {
    std::string_view value = AttributeValue(attribute);
    if (value.size() >= kHexPrefix.size() && (value[0] == '0' && (value[1] == 'x' || value[1] == 'X'))) {
        value.remove_prefix(kHexPrefix.size());
    }
    std::string serial(value);
    for (char& c : serial) {
        c = AsciiUpper(c);
    }
    return serial;
}

AtaIdentifyBlock IdentifyBlockWithTexts(std::string_view serial, std::string_view model) {
    AtaIdentifyBlock block{};
    PlaceRun(block, kSerialFirstWord, kSerialCharacters, CompactText(serial));
    PlaceRun(block, kModelFirstWord, kModelCharacters, CompactText(model));
    return block;
}

}  // namespace kelvoran::linux_layer
