// What the report prints must be UTF-8 whatever the library hands over:
// its GBK labels converted exactly, anything ill-formed replaced, never
// passed through.
#include <gtest/gtest.h>

#include <string>

#include "text.h"
#include "utf8.h"

namespace kelvoran::inventory {
namespace {

bool IsWellFormed(const std::string& text) { return ValidUtf8(text) == text; }

struct LabelCase {
    const char* gbk;
    const char* utf8;
};

TEST(LabelToUtf8, ConvertsEveryLabelTheLibraryWrites) {
    const LabelCase cases[] = {
        {"\xC6\xE4\xCB\xFC", "其它"},
        {"\xD2\xD4\xCC\xAB\xCD\xF8", "以太网"},
        {"\xC1\xEE\xC5\xC6\xBB\xB7", "令牌环"},
        {"\xBB\xD8\xC2\xB7", "回路"},
        {"\xCE\xB4\xD6\xAA\xC0\xE0\xD0\xCD", "未知类型"},
        {"FDDI", "FDDI"},
        {"800 MHz \xB5\xA5\xBA\xCB", "800 MHz 单核"},
        {"1995 MHz \xCB\xAB\xBA\xCB", "1995 MHz 双核"},
        {"2600 MHz \xB6\xE0\xBA\xCB", "2600 MHz 多核"},
        {"CPU\xD0\xC5\xCF\xA2\xB4\xED\xCE\xF3", "CPU信息错误"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LabelToUtf8(c.gbk), c.utf8) << c.utf8;
    }
}

TEST(TextToUtf8, IllFormedInputStillGivesWellFormedText) {
    // A lead byte cut off at the end, and bytes no GBK text contains.
    const std::string label = LabelToUtf8("\xD2\xD4\xCC");
    EXPECT_TRUE(IsWellFormed(label));
    EXPECT_EQ(label.substr(0, 3), "以");
    EXPECT_TRUE(IsWellFormed(LabelToUtf8("\x80\xFF")));

    const std::string system = SystemTextToUtf8("\xFF\xFE name");
    EXPECT_TRUE(IsWellFormed(system));
    EXPECT_EQ(system.substr(system.size() - 5), " name");
}

TEST(ValidUtf8, ReplacesEachIllFormedSequence) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"plain", "plain"},
        {"\xE4\xBD\xA0\xF0\x9F\x98\x80", "\xE4\xBD\xA0\xF0\x9F\x98\x80"},          // 3- and 4-byte forms
        {"a\x80z", "a\xEF\xBF\xBDz"},                                              // stray continuation
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong '/'
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
        {"ab\xE4\xBD", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},                              // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValidUtf8(c.input), c.expected) << c.input;
    }
}

TEST(DisplayWidth, CountsWideCharactersAsTwoColumns) {
    EXPECT_EQ(DisplayWidth("eth0"), 4u);
    EXPECT_EQ(DisplayWidth("以太网"), 6u);
    EXPECT_EQ(DisplayWidth("800 MHz 单核"), 12u);
    EXPECT_EQ(DisplayWidth("caf\xC3\xA9"), 4u);
}

}  // namespace
}  // namespace kelvoran::inventory
