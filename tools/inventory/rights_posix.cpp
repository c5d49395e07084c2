// Opening a disk node takes write permission on it, which root has; the
// identify commands take CAP_SYS_RAWIO.
#include <sys/capability.h>
#include <unistd.h>

#include <memory>
#include <type_traits>

#include "rights.h"

namespace kelvoran::inventory {

namespace {

bool HasEffective(cap_value_t capability) {
    const std::unique_ptr<std::remove_pointer_t<cap_t>, decltype(&::cap_free)> state(::cap_get_proc(), &::cap_free);
    cap_flag_value_t value = CAP_CLEAR;
    return state && ::cap_get_flag(state.get(), capability, CAP_EFFECTIVE, &value) == 0 && value == CAP_SET;
}

}  // namespace

const char* DriveRightsNeeded() { return "root, or CAP_SYS_RAWIO (try sudo)"; }

bool LacksDriveRights() { return ::geteuid() != 0 && !HasEffective(CAP_SYS_RAWIO); }

}  // namespace kelvoran::inventory
