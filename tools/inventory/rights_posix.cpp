// Opening a disk node takes write permission on it, which root has; the
// identify commands take CAP_SYS_RAWIO. The capability is read with one
// capget(2) call: a library for it would cost more at start-up than the
// question it answers.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "rights.h"

namespace kelvoran::inventory {

namespace {

bool HasEffective(unsigned capability) {
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;  // this process
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, sets) != 0) {
        return false;
    }
    return (sets[CAP_TO_INDEX(capability)].effective & CAP_TO_MASK(capability)) != 0;
}

}  // namespace

const char* DriveRightsNeeded() { return "root, or CAP_SYS_RAWIO (try sudo)"; }

bool LacksDriveRights() { return ::geteuid() != 0 && !HasEffective(CAP_SYS_RAWIO); }

}  // namespace kelvoran::inventory
