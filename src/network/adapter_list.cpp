/*
 * Folds the system's size-then-fill pair of calls into one owned list, which the count then walks
 * along its Next links.
 */
#include "network/adapter_list.h"

namespace kelvoran {

AdapterList AcquireAdapterList(System& system) {
    ULONG size = 0;
    // The first answer is only the size the list needs.
    system.GetAdaptersInfo(nullptr, &size);
    OwnedBlock block(system, system.GlobalAlloc(GMEM_ZEROINIT, size));
    const ULONG result = system.GetAdaptersInfo(static_cast<PIP_ADAPTER_INFO>(block.get()), &size);
    // A failed allocation gives no block, so success alone is not enough for head() to hand out an
    // entry.
    const bool available = result == ERROR_SUCCESS && block.get() != nullptr;
    return AdapterList(std::move(block), available);
}

std::int32_t GetAdapterNum(System& system) {
    const AdapterList list = AcquireAdapterList(system);
    std::int32_t count = 0;
    for (const IP_ADAPTER_INFO* entry = list.head(); entry != nullptr; entry = entry->Next) {
        ++count;
    }
    return count;
}

}  // namespace kelvoran
