/*
 * Gives CopyComputerName and CopyUserName names chosen by the test and checks the result, the size
 * handed back and the buffer. On success the two count differently: "vm" gives 2, without its
 * terminator, and "root" gives 5, with it. When the buffer is too small both fail and give the
 * size needed, terminator included.
 */
#include "names/copy.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelvoran::linux_layer {
namespace {

enum class Which { Computer, User };

struct NameCase {
    const char* what;
    Which which;
    // nullopt means there is no name to copy: the call then fails and leaves the size as it was,
    // 256 in the last case.
    std::optional<std::string> name;
    DWORD size;
    BOOL result;
    DWORD sizeAfter;
};

class NameBuffers : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameBuffers, FollowWindowsSizeRules) {
    const NameCase& c = GetParam();
    char buffer[300];
    // The filler makes a write by a failed call visible, even that of an empty string.
    std::memset(buffer, 'x', sizeof(buffer));
    DWORD size = c.size;
    const BOOL result =
        c.which == Which::Computer ? CopyComputerName(c.name, buffer, &size) : CopyUserName(c.name, buffer, &size);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(size, c.sizeAfter) << c.what;
    if (result) {
        EXPECT_STREQ(buffer, c.name->c_str()) << c.what;
    } else {
        EXPECT_EQ(buffer[0], 'x') << c.what << ": a failed call leaves the buffer alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NameBuffers,
                         ::testing::Values(NameCase{"computer name fits", Which::Computer, "vm", 256, TRUE, 2},
                                           NameCase{"computer name fits exactly", Which::Computer, "vm", 3, TRUE, 2},
                                           NameCase{"no room for the terminator", Which::Computer, "vm", 2, FALSE, 3},
                                           NameCase{"user name size counts the terminator", Which::User, "root", 256,
                                                    TRUE, 5},
                                           NameCase{"user name fits exactly", Which::User, "root", 5, TRUE, 5},
                                           NameCase{"user name one short", Which::User, "root", 4, FALSE, 5},
                                           NameCase{"256 characters never fit 256 bytes", Which::User,
                                                    std::string(256, 'u'), 256, FALSE, 257},
                                           NameCase{"no such user", Which::User, std::nullopt, 256, FALSE, 256}));

// A null size pointer fails too, although the 8-byte buffer would hold the 5 bytes of "root".
TEST(NameBuffers, WithoutABufferOnlyTheSizeNeededIsReported) {
    DWORD size = 0;
    EXPECT_FALSE(CopyComputerName(std::string("vm"), nullptr, &size));
    EXPECT_EQ(size, 3u);
    char buffer[8];
    EXPECT_FALSE(CopyUserName(std::string("root"), buffer, nullptr));
}

}  // namespace
}  // namespace kelvoran::linux_layer
