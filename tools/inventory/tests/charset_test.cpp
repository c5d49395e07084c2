// The table is printed in the terminal's character set; what that set
// cannot hold shows as '?', never as bytes the terminal misreads.
#include <gtest/gtest.h>

#include "charset.h"

namespace kelvoran::inventory {
namespace {

TEST(CharsetFromCodeset, NamesAsLocalesGiveThem) {
    const struct {
        const char* codeset;
        Charset charset;
    } cases[] = {
        {"UTF-8", Charset::Utf8},       {"utf8", Charset::Utf8},  {"GBK", Charset::Gbk},
        {"GB18030", Charset::Gbk},      {"GB2312", Charset::Gbk}, {"ANSI_X3.4-1968", Charset::Ascii},
        {"ISO-8859-1", Charset::Ascii}, {"", Charset::Ascii},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharsetFromCodeset(c.codeset), c.charset) << c.codeset;
    }
}

TEST(Representable, ReplacesWhatTheCharsetCannotHold) {
    const std::string text = "以太网 (Ethernet) caf\xC3\xA9 \xED\x95\x9C \xF0\x9F\x98\x80";  // é, Hangul, emoji
    EXPECT_EQ(Representable(Charset::Utf8, text), text);
    EXPECT_EQ(Representable(Charset::Ascii, text), "??? (Ethernet) caf? ? ?");
    EXPECT_EQ(Representable(Charset::Gbk, text), "以太网 (Ethernet) caf\xC3\xA9 ? ?");
}

TEST(Encoded, GivesTheCharsetsBytes) {
    EXPECT_EQ(Encoded(Charset::Gbk, "以太网 (Ethernet)"), "\xD2\xD4\xCC\xAB\xCD\xF8 (Ethernet)");
    EXPECT_EQ(Encoded(Charset::Gbk, "800 MHz 单核 \xF0\x9F\x98\x80"), "800 MHz \xB5\xA5\xBA\xCB ?");
    EXPECT_EQ(Encoded(Charset::Ascii, "800 MHz 单核"), "800 MHz ??");
    EXPECT_EQ(Encoded(Charset::Utf8, "以太网"), "以太网");
}

}  // namespace
}  // namespace kelvoran::inventory
