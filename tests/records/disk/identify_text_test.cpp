#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "records/disk/identify_text.h"

namespace kelvoran {
namespace {

// Words set from text the ATA way, two characters a word with the first in
// the high byte. An odd length leaves the last word's low byte 0.
IdentifyWords WordsWithText(int firstWord, const std::string& text) {
    IdentifyWords words{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]));
        words[firstWord + i / 2] |= (i % 2 == 0) ? byte << 8 : byte;
    }
    return words;
}

IdentifyWords WordsWithValues(int firstWord, const std::vector<std::uint32_t>& values) {
    IdentifyWords words{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        words[firstWord + i] = values[i];
    }
    return words;
}

IdentifyWords AllWords(std::uint32_t value) {
    IdentifyWords words;
    words.fill(value);
    return words;
}

struct ExtractCase {
    const char* name;
    IdentifyWords words;
    int first;
    int last;
    std::string expected;
};

void PrintTo(const ExtractCase& c, std::ostream* out) { *out << c.name; }

class ExtractIdentifyTextTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractIdentifyTextTest, GivesTheRunWithoutSpacesOrNuls) {
    const ExtractCase& c = GetParam();
    ExtractBuffer buffer;
    std::memset(buffer.text, 'z', sizeof(buffer.text));
    const char* text = ExtractIdentifyText(c.words, c.first, c.last, buffer);
    EXPECT_EQ(text, buffer.text);
    EXPECT_EQ(std::string(text), c.expected);
}

const std::string kLongestText(254, 'Q');  // 127 words, the longest run that fits

INSTANTIATE_TEST_SUITE_P(
    Runs, ExtractIdentifyTextTest,
    ::testing::Values(
        ExtractCase{"InnerSpaceRunsWordsTogether", WordsWithText(27, "WDC WD10EZEX-00BN5A0                    "), 27,
                    46, "WDCWD10EZEX-00BN5A0"},
        ExtractCase{"EverySpaceGoes", WordsWithText(27, "Samsung SSD 860 EVO 500GB               "), 27, 46,
                    "SamsungSSD860EVO500GB"},
        ExtractCase{"LeadingBlanksGo", WordsWithText(10, "     WD-WCC6Y0ABCDEF"), 10, 19, "WD-WCC6Y0ABCDEF"},
        ExtractCase{"AllSpacesIsEmpty", AllWords(0x2020), 10, 19, ""},
        ExtractCase{"AllZeroIsEmpty", AllWords(0), 27, 46, ""},
        ExtractCase{"HighByteZeroGivesOnlyTheLowLetter", WordsWithValues(10, {0x0041}), 10, 10, "A"},
        ExtractCase{"LowByteZeroGivesOnlyTheHighLetter", WordsWithValues(10, {0x4200}), 10, 10, "B"},
        ExtractCase{"NulInsideTheRunDoesNotEndIt", WordsWithValues(10, {0x4142, 0x0000, 0x0043, 0x4420, 0x2045}), 10,
                    14, "ABCDE"},
        ExtractCase{"HighByteComesFirst", WordsWithValues(0, {0x3132, 0x3334}), 0, 1, "1234"},
        ExtractCase{"OtherBytesPassUnchanged", WordsWithText(20, "aB-c.D\t_\xE9\x7F"), 20, 24, "aB-c.D\t_\xE9\x7F"},
        ExtractCase{"OnlyTheWordsOfTheRunAreRead", AllWords(0x5858), 3, 4, "XXXX"},
        ExtractCase{"LastWordsOfTheBlock", WordsWithText(254, "EndZ"), 254, 255, "EndZ"},
        ExtractCase{"LongestRunThatFits", WordsWithText(0, kLongestText), 0, 126, kLongestText},
        ExtractCase{"FirstAfterLastIsEmpty", AllWords(0x4142), 19, 10, ""},
        // Outside the words or longer than the scratch text: empty, never an
        // overrun.
        ExtractCase{"RunOfOneHundredTwentyEightWordsIsEmpty", AllWords(0x4142), 0, 127, ""},
        ExtractCase{"AllTwoHundredFiftySixWordsIsEmpty", AllWords(0x4142), 0, 255, ""},
        ExtractCase{"NegativeFirstIsEmpty", AllWords(0x4142), -1, 5, ""},
        ExtractCase{"LastPastTheWordsIsEmpty", AllWords(0x4142), 250, 256, ""},
        ExtractCase{"WidestIntRangeIsEmpty", AllWords(0x4142), INT_MIN, INT_MAX, ""},
        ExtractCase{"RunEntirelyPastTheWordsIsEmpty", AllWords(0x4142), 1000, 1010, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtractIdentifyText, SecondExtractionOverwritesTheFirstInTheSameBuffer) {
    const IdentifyWords words = WordsWithText(0, "LONGERFIRSTTEXT XY");
    ExtractBuffer buffer;
    const char* first = ExtractIdentifyText(words, 0, 7, buffer);
    const std::string copied(first);
    const char* second = ExtractIdentifyText(words, 8, 8, buffer);

    EXPECT_EQ(copied, "LONGERFIRSTTEXT");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "XY") << "the shorter second text must end where it ends, not run into the first's";
}

TEST(ExtractIdentifyText, OutOfContractRunWritesNothingPastItsText) {
    struct Guarded {
        char before[64];
        ExtractBuffer buffer;
        char after[64];
    } guarded;
    std::memset(&guarded, 0x5A, sizeof(guarded));
    const IdentifyWords words = AllWords(0x4142);

    for (const auto& [first, last] : std::vector<std::pair<int, int>>{{0, 255}, {0, 1000}, {-300, 10}, {200, 400}}) {
        EXPECT_STREQ(ExtractIdentifyText(words, first, last, guarded.buffer), "") << first << ".." << last;
    }
    for (std::size_t i = 0; i < sizeof(guarded.before); ++i) {
        ASSERT_EQ(guarded.before[i], 0x5A) << "byte " << i << " before the buffer";
        ASSERT_EQ(guarded.after[i], 0x5A) << "byte " << i << " after the buffer";
    }
    for (std::size_t i = 1; i < sizeof(guarded.buffer.text); ++i) {
        ASSERT_EQ(guarded.buffer.text[i], 0x5A) << "byte " << i << " of the buffer, past the empty text";
    }
}

TEST(WidenIdentifyData, ReadsEachWordLittleEndianIntoTheLowSixteenBits) {
    std::uint8_t data[512];
    for (std::size_t i = 0; i < sizeof(data); ++i) {
        data[i] = static_cast<std::uint8_t>(i * 7 + 0x80);  // high bits set in many bytes
    }
    const IdentifyWords words = WidenIdentifyData(data);
    for (std::size_t w = 0; w < words.size(); ++w) {
        ASSERT_EQ(words[w], static_cast<std::uint32_t>(data[2 * w] | data[2 * w + 1] << 8)) << "word " << w;
    }
}

TEST(WidenIdentifyData, AllOnesStaysSixteenBitsWide) {
    std::uint8_t data[512];
    std::memset(data, 0xFF, sizeof(data));
    const IdentifyWords words = WidenIdentifyData(data);
    EXPECT_EQ(words.front(), 0xFFFFu);
    EXPECT_EQ(words.back(), 0xFFFFu);
}

}  // namespace
}  // namespace kelvoran
