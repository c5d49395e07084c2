// The drives of one call: drive n is the n-th physical drive of the
// listing (list.h), read when a drive is first asked about and kept for the
// rest of the call, since a count asks about twenty drives. Each question
// opens the drive's node for reading and closes it before it returns.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "drives/kernel.h"
#include "facts/facts.h"

namespace kelvoran::linux_layer {

class CallDrives {
public:
    explicit CallDrives(DriveKernel& kernel) : kernel_(&kernel) {}
    CallDrives(const CallDrives&) = delete;
    CallDrives& operator=(const CallDrives&) = delete;

    // Whether drive `number` exists and opens.
    bool Opens(std::int32_t number);
    // The drive's identity by its kind (kinds/kind.h); nothing when it
    // does not exist or open.
    DriveIdentity Identify(std::int32_t number);

private:
    const BlockEntry* DriveAt(std::int32_t number);

    DriveKernel* kernel_;
    std::optional<std::vector<BlockEntry>> drives_;
};

}  // namespace kelvoran::linux_layer
