// A host that loads the library itself and calls a string export through the
// header's pointer type.
#include "kelvoran/kelvoran.h"

std::size_t HostNameLength(void* found) {
    const KelvoranGetStringFn getHostName = reinterpret_cast<KelvoranGetStringFn>(found);
    return getHostName().size();
}
