/*
 * Converts between descriptors and HANDLE values by arithmetic alone; no table here records which
 * ones are open.
 */
#include "drives/handles.h"

#include <cstdint>

namespace kelvoran::linux_layer {

namespace {

constexpr std::uintptr_t kHandleStep = 4;

}  // namespace

HANDLE HandleFromDescriptor(int fd) {
    // Adding one keeps descriptor 0 from becoming a null handle: 0 gives 4, 3 gives 16.
    return reinterpret_cast<HANDLE>((static_cast<std::uintptr_t>(fd) + 1) * kHandleStep);
}

std::optional<int> DescriptorFromHandle(HANDLE handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value == 0 || value % kHandleStep != 0 || value / kHandleStep - 1 > static_cast<std::uintptr_t>(INT32_MAX)) {
        return std::nullopt;
    }
    return static_cast<int>(value / kHandleStep - 1);
}

}  // namespace kelvoran::linux_layer
