// The glosses read the library's labels by their exact bytes: a label that
// is not one of the library's gets no gloss rather than a wrong one.
#include <gtest/gtest.h>

#include "glosses.h"

namespace kelvoran::inventory {
namespace {

// The bytes are the GBK form of the Chinese label, and one lookup must yield both the numeric code
// and the English name.
TEST(GlossAdapterType, KnownLabelsGiveTheirCodeAndName) {
    const AdapterTypeGloss ethernet = GlossAdapterType("\xD2\xD4\xCC\xAB\xCD\xF8");
    EXPECT_EQ(ethernet.code, 6);
    EXPECT_EQ(ethernet.english, "Ethernet");
    const AdapterTypeGloss loopback = GlossAdapterType("\xBB\xD8\xC2\xB7");
    EXPECT_EQ(loopback.code, 24);
    EXPECT_EQ(loopback.english, "loopback");
    EXPECT_EQ(GlossAdapterType("Slip").code, 28);
}

// This label is one the library itself writes, so it gets a gloss but neither code nor English
// name. A caller must therefore test the code before using it, even when the gloss is filled.
TEST(GlossAdapterType, UnknownTypeLabelHasNoCodeButAGloss) {
    const AdapterTypeGloss unknown = GlossAdapterType("\xCE\xB4\xD6\xAA\xC0\xE0\xD0\xCD");
    EXPECT_FALSE(unknown.code);
    EXPECT_FALSE(unknown.english);
    EXPECT_EQ(unknown.gloss, "type not in the table");
}

// A label must match as a whole. The cases are an empty text, the first four of the Ethernet
// label's six bytes, the English name in place of the label, and the full label with a blank after
// it.
TEST(GlossAdapterType, TextsThatAreNoLabelGetNothing) {
    for (const char* text : {"", "\xD2\xD4\xCC\xAB", "ethernet", "\xD2\xD4\xCC\xAB\xCD\xF8 "}) {
        const AdapterTypeGloss gloss = GlossAdapterType(text);
        EXPECT_FALSE(gloss.code) << text;
        EXPECT_TRUE(gloss.gloss.empty()) << text;
    }
}

TEST(GlossSummary, ReadsClockAndCoreClass) {
    const struct {
        const char* gbk;
        std::optional<std::int32_t> mhz;
        std::optional<std::string_view> coreClass;
    } cases[] = {
        {"800 MHz \xB5\xA5\xBA\xCB", 800, "single"},
        {"1995 MHz \xCB\xAB\xBA\xCB", 1995, "dual"},
        {"-1 MHz \xCB\xAB\xBA\xCB", -1, "dual"},  // the rate is printed signed
        {"2600 MHz \xB6\xE0\xBA\xCB", 2600, "multi"},
        {"CPU\xD0\xC5\xCF\xA2\xB4\xED\xCE\xF3", std::nullopt, "error"},
        {"", std::nullopt, std::nullopt},
        {" MHz \xB5\xA5\xBA\xCB", std::nullopt, std::nullopt},
        {"8x0 MHz \xB5\xA5\xBA\xCB", std::nullopt, std::nullopt},
        {"800 MHz \xB5\xA5", std::nullopt, std::nullopt},  // cut short by its field
        {"99999999999 MHz \xB5\xA5\xBA\xCB", std::nullopt, std::nullopt},
    };
    // Rate and core class stand or fall together unless the text is the library's error message,
    // which has a class and no rate. 99999999999 is past the int32_t maximum of 2147483647, so
    // that summary gets no gloss at all rather than a wrapped rate.
    for (const auto& c : cases) {
        const SummaryGloss gloss = GlossSummary(c.gbk);
        EXPECT_EQ(gloss.mhz, c.mhz) << c.gbk;
        EXPECT_EQ(gloss.coreClass, c.coreClass) << c.gbk;
    }
}

}  // namespace
}  // namespace kelvoran::inventory
