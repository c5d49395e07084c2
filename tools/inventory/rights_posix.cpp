// Opening a disk node takes write permission on it, which root has, and so
// may a group such as disk; the identify commands take a capability each:
// SG_IO with the ATA pass-through (and the SCSI INQUIRY after it)
// CAP_SYS_RAWIO, the NVMe admin command CAP_SYS_ADMIN. The capabilities are
// read with one capget(2) call: a library for it would cost more at
// start-up than the question it answers.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "rights.h"

namespace kelvoran::inventory {

namespace {

struct EffectiveCapabilities {
    EffectiveCapabilities() {
        __user_cap_header_struct header{};
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;  // this process
        known = ::syscall(SYS_capget, &header, sets) == 0;
    }
    bool Has(unsigned capability) const {
        return known && (sets[CAP_TO_INDEX(capability)].effective & CAP_TO_MASK(capability)) != 0;
    }

    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    bool known = false;
};

}  // namespace

// DriveRefusal asks faccessat(W_OK) before it opens a node, so its reason
// is EACCES's text exactly when the caller may not write the node; any
// other reason (EPERM from a device cgroup, a missing node) is not a right
// the program could be given.
std::vector<DriveRight> DriveRights(const std::string& refusal) {
    const EffectiveCapabilities capabilities;
    return {
        {"opening a drive", "write permission on its node", !refusal.ends_with(std::strerror(EACCES))},
        {"the ATA pass-through", "CAP_SYS_RAWIO", capabilities.Has(CAP_SYS_RAWIO)},
        {"the NVMe identify", "CAP_SYS_ADMIN", capabilities.Has(CAP_SYS_ADMIN)},
    };
}

}  // namespace kelvoran::inventory
