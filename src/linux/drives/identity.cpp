#include "drives/identity.h"

#include "drives/ascii.h"
#include "windows/facts/smart_layout.h"

namespace kelvoran::linux_layer {

namespace {

constexpr std::string_view kHexPrefix = "0x";

// A text longer than its run is left out.
void PlaceRun(AtaIdentifyBlock& block, int firstWord, std::size_t characters, std::string_view text) {
    if (text.size() <= characters) {
        PlaceAtaText(block, static_cast<std::size_t>(firstWord), text);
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
    // Takes off one line end at most; the result is a view of the caller's text and must not
    // outlive it.
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string MmcSerialText(std::string_view attribute) {
    std::string_view value = AttributeValue(attribute);
    // The size test comes first so that value[0] and value[1] exist. "0xab12" becomes "ab12", then
    // "AB12"; a value without the prefix is only put in upper case.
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
