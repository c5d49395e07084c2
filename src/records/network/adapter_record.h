// Network adapters: how many the system lists, and one adapter's record:
// names, hardware address, first IPv4 address, mask and gateway, and a
// label for its type.
#pragma once

#include <cstdint>

#include "facts/facts.h"
#include "kelvoran/kelvoran.h"

namespace kelvoran {

// How many adapters the system lists; 0 when it lists none or cannot say.
std::int32_t GetAdapterNum(Facts& facts);

// The GBK label of an adapter type (the IANA interface type numbers).
const char* AdapterTypeText(std::uint32_t type);

// Writes the record's out fields from one adapter's facts; a fact that is
// missing leaves its field as it was.
void FillAdapterRecord(AdapterRecord& record, const AdapterFacts& adapter);

// Fills the record from the adapter its position selects (a machine with
// exactly one adapter answers every position with it); a position that
// matches no adapter leaves the record untouched.
void GetAdapterInfo(Facts& facts, AdapterRecord& record);

}  // namespace kelvoran
