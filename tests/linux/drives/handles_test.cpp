/*
 * Checks that a file descriptor survives the trip into a Windows-style handle and back, with 0 and
 * INT_MAX as the extremes, and that null, the invalid handle and malformed values give no
 * descriptor.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>

#include "drives/handles.h"

namespace kelvoran::linux_layer {
namespace {

TEST(DriveHandles, CarryEveryDescriptorAndNothingElse) {
    for (const int fd : {0, 1, 3, 1023, INT_MAX}) {
        const HANDLE handle = HandleFromDescriptor(fd);
        EXPECT_NE(handle, nullptr) << fd;
        EXPECT_NE(handle, INVALID_HANDLE_VALUE) << fd;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(handle) % 4, 0u) << fd;
        EXPECT_EQ(DescriptorFromHandle(handle), fd);
    }
    EXPECT_EQ(DescriptorFromHandle(nullptr), std::nullopt);
    EXPECT_EQ(DescriptorFromHandle(INVALID_HANDLE_VALUE), std::nullopt);
    // 6 is not a multiple of four, unlike the handles made above.
    EXPECT_EQ(DescriptorFromHandle(reinterpret_cast<HANDLE>(std::uintptr_t{6})), std::nullopt);
}

}  // namespace
}  // namespace kelvoran::linux_layer
