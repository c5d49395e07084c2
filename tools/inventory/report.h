// The inventory as a person reads it, and as a program reads it.
#pragma once

#include <string>

#include "inventory.h"

namespace kelvoran::inventory {

// Sections of aligned label and value columns; a disk the library did not
// identify, and an adapter it did not describe, say so.
std::string FormatTable(const Inventory& inventory);

// One JSON object in UTF-8. Memory figures are numbers in KiB (null when the
// library wrote no figure); a disk that was not identified has null texts.
std::string FormatJson(const Inventory& inventory);

}  // namespace kelvoran::inventory
