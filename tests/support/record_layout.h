// The records' layouts as hosts see them, by literal offset and width. The
// tests state them here once, apart from the header's struct definitions,
// so that a change to either shows.
#pragma once

#include "support/guarded_record.h"

namespace kelvoran::testing::layout {

namespace disk {
constexpr FieldSpan kDriveNumber{0, 4};
constexpr FieldSpan kModel{4, 32};
constexpr FieldSpan kSerial{36, 32};
}  // namespace disk

namespace adapter {
constexpr FieldSpan kPosition{0, 4};
constexpr FieldSpan kName{4, 256};
constexpr FieldSpan kDescription{260, 256};
constexpr FieldSpan kHardwareAddress{516, 32};
constexpr FieldSpan kIpAddress{548, 32};
constexpr FieldSpan kSubnetMask{580, 32};
constexpr FieldSpan kGateway{612, 32};
constexpr FieldSpan kTypeLabel{644, 128};
}  // namespace adapter

namespace processor {
constexpr FieldSpan kName{0, 128};
constexpr FieldSpan kNameWritable{0, 50};  // at most the first 50 bytes are ever written
constexpr FieldSpan kNameFirstByte{0, 1};
constexpr FieldSpan kIdentifier{128, 128};
constexpr FieldSpan kVendor{256, 256};
constexpr FieldSpan kSummary{512, 32};
}  // namespace processor

namespace memory {
constexpr FieldSpan kTotal{0, 32};
constexpr FieldSpan kAvailable{32, 32};
constexpr FieldSpan kUsed{64, 32};
}  // namespace memory

}  // namespace kelvoran::testing::layout
