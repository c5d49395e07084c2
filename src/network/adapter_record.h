// One adapter's record: names, hardware address, first IPv4 address, mask
// and gateway, and a label for its type.
#pragma once

#include "frame/system.h"
#include "kelvoran/kelvoran.h"

namespace kelvoran {

// The GBK label of an adapter type (the MIB_IF_TYPE_ numbers).
const char* AdapterTypeText(UINT type);

// Writes the record's seven out fields from one list entry.
void FillAdapterRecord(System& system, AdapterRecord& record, const IP_ADAPTER_INFO& entry);

// Fills the record from the adapter at its position. A machine with exactly
// one adapter answers every position with it; a position that matches no
// adapter leaves the record untouched.
void GetAdapterInfo(System& system, AdapterRecord& record);

}  // namespace kelvoran
