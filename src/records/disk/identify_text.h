// Turning runs of ATA identify words into text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvoran {

// Identify data: 256 little-endian 16-bit words.
constexpr std::size_t kIdentifyDataBytes = 512;
constexpr std::size_t kIdentifyWordCount = kIdentifyDataBytes / 2;

// ATA IDENTIFY DEVICE string runs, word numbers inclusive, two characters a
// word.
constexpr int kSerialFirstWord = 10;  // serial number: words 10-19, 20 characters
constexpr int kSerialLastWord = 19;
constexpr int kModelFirstWord = 27;  // model number: words 27-46, 40 characters
constexpr int kModelLastWord = 46;
constexpr std::size_t kSerialCharacters = 2 * (kSerialLastWord - kSerialFirstWord + 1);
constexpr std::size_t kModelCharacters = 2 * (kModelLastWord - kModelFirstWord + 1);

// Entry i holds identify word i in its low 16 bits; the high bits are zero.
using IdentifyWords = std::array<std::uint32_t, kIdentifyWordCount>;

// Where an extraction's text lives. Each call that extracts owns one, so
// extractions on different threads never share it.
struct ExtractBuffer {
    char text[1024];
};

// The text of words first..last, two characters a word (high byte first, as
// ATA strings store them), with every NUL and space removed wherever it
// stands. Returns buffer.text; the text stays valid until the next
// extraction into the same buffer. A run outside the 256 words, or longer
// than the 127 words the scratch text holds, gives the empty text.
const char* ExtractIdentifyText(const IdentifyWords& words, int first, int last, ExtractBuffer& buffer);

// Widens 512 bytes of identify data, read as little-endian 16-bit words.
IdentifyWords WidenIdentifyData(const std::uint8_t (&data)[kIdentifyDataBytes]);
IdentifyWords WidenIdentifyData(const std::array<std::uint8_t, kIdentifyDataBytes>& data);

}  // namespace kelvoran
