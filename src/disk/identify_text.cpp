/*
 * Widens raw identify bytes into words, then turns a run of those words into text without NULs or
 * spaces; the two steps together swap the bytes of each pair.
 */
#include "disk/identify_text.h"

#include <cstddef>

namespace kelvoran {

namespace {

constexpr std::size_t kScratchBytes = 256;
constexpr int kScratchWords = static_cast<int>(kScratchBytes / 2) - 1;  // one byte stays for the NUL

bool RunFits(int first, int last) {
    if (first > last) {
        return true;  // the empty run
    }
    // Checking first >= 0 before the subtraction keeps the length from overflowing.
    return first >= 0 && last < static_cast<int>(std::tuple_size_v<IdentifyWords>) && last - first + 1 <= kScratchWords;
}

}  // namespace

const char* ExtractIdentifyText(const IdentifyWords& words, int first, int last, ExtractBuffer& buffer) {
    char scratch[kScratchBytes] = {};
    std::size_t k = 0;
    if (RunFits(first, last)) {
        for (int w = first; w <= last; ++w) {
            scratch[k] = static_cast<char>((words[w] >> 8) & 0xFF);
            scratch[k + 1] = static_cast<char>(words[w] & 0xFF);
            k += 2;
        }
    }
    scratch[k] = '\0';

    std::size_t out = 0;
    for (std::size_t i = 0; i < k; ++i) {
        if (scratch[i] != '\0' && scratch[i] != ' ') {
            buffer.text[out++] = scratch[i];
        }
    }
    // At most 254 characters get here, well within the 1024 bytes; a rejected run leaves k at 0
    // and so ends as the empty text.
    buffer.text[out] = '\0';
    return buffer.text;
}

IdentifyWords WidenIdentifyData(const std::uint8_t (&data)[kIdentifyDataBytes]) {
    IdentifyWords words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Bytes 0x42 0x41 become 0x4142, which ExtractIdentifyText writes as "AB".
        words[i] = static_cast<std::uint32_t>(data[2 * i]) | (static_cast<std::uint32_t>(data[2 * i + 1]) << 8);
    }
    return words;
}

}  // namespace kelvoran
