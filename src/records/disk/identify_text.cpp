#include "records/disk/identify_text.h"

#include <cstring>
#include <string>

#include "records/text_field.h"

namespace kelvoran {

namespace {

constexpr std::size_t kScratchBytes = 256;
constexpr int kScratchWords = static_cast<int>(kScratchBytes / 2) - 1;  // one byte stays for the NUL

bool RunFits(int first, int last) {
    if (first > last) {
        return true;  // the empty run
    }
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
    // The scratch text holds at most 254 bytes, so the kept text and its
    // terminator always fit the buffer.
    const std::string kept = WithoutBlanks(scratch, k);
    std::memcpy(buffer.text, kept.c_str(), kept.size() + 1);
    return buffer.text;
}

namespace {

IdentifyWords WidenWords(const std::uint8_t* data) {
    IdentifyWords words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<std::uint32_t>(data[2 * i]) | (static_cast<std::uint32_t>(data[2 * i + 1]) << 8);
    }
    return words;
}

}  // namespace

IdentifyWords WidenIdentifyData(const std::uint8_t (&data)[kIdentifyDataBytes]) { return WidenWords(data); }

IdentifyWords WidenIdentifyData(const std::array<std::uint8_t, kIdentifyDataBytes>& data) {
    return WidenWords(data.data());
}

}  // namespace kelvoran
