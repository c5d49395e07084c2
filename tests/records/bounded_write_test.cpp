#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/text_field.h"

namespace kelvoran {
namespace {

struct BoundedCase {
    const char* name;
    std::size_t width;
    const char* text;
    bool fits;
};

class BoundedWriteTest : public ::testing::TestWithParam<BoundedCase> {};

TEST_P(BoundedWriteTest, WritesWholeTextOrLeavesFieldEmpty) {
    const BoundedCase& c = GetParam();
    char storage[64];
    std::memset(storage, 'x', sizeof(storage));
    BoundedWrite(TextField{storage, c.width}, "%s", c.text);
    if (c.fits) {
        EXPECT_STREQ(storage, c.text);
    } else {
        EXPECT_EQ(storage[0], '\0');
    }
    for (std::size_t i = c.width; i < sizeof(storage); ++i) {
        ASSERT_EQ(storage[i], 'x') << "wrote past the field at byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, BoundedWriteTest,
                         ::testing::Values(BoundedCase{"Empty", 1, "", true},
                                           BoundedCase{"OneCharInWidthOne", 1, "a", false},
                                           BoundedCase{"ExactlyFitsWithTerminator", 8, "1234567", true},
                                           BoundedCase{"OneTooLong", 8, "12345678", false},
                                           BoundedCase{"FarTooLong", 8, "a text far longer than its field", false},
                                           BoundedCase{"Short", 32, "PHYSICALDRIVE", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoundedWrite, FormatsWithPrintfConventions) {
    char field[32];
    BoundedWrite(FieldOf(field), "%02X-%02X %d %s", 0x0A, 0xFF, -7, "end");
    EXPECT_STREQ(field, "0A-FF -7 end");
}

TEST(BoundedWrite, ZeroWidthWritesNothing) {
    char byte = 'x';
    BoundedWrite(TextField{&byte, 0}, "%s", "anything");
    EXPECT_EQ(byte, 'x');
}

}  // namespace
}  // namespace kelvoran
