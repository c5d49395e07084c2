// The inventory as a person reads it, and as programs read it.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "charset.h"
#include "inventory.h"

namespace kelvoran::inventory {

// Sections of aligned label and value columns in the terminal's character
// set; a disk the library did not identify, and an adapter it did not
// describe, say so; each Chinese label has its English gloss beside it.
std::string FormatTable(const Inventory& inventory, Charset charset);

// The document of docs/inventory.schema.json: every fact, null where the
// library reported absence, numbers as numbers.
nlohmann::ordered_json InventoryDocument(const Inventory& inventory);
std::string FormatJson(const Inventory& inventory);

// One value of that document by its dotted path ("adapters.0.ipAddress"):
// a text on one line, its backslashes and control characters escaped as
// \\, \n, \r, \t and \xHH, null as an empty text, anything else as compact
// JSON.
// No value when the document has no such path.
std::optional<std::string> FormatField(const Inventory& inventory, std::string_view name);

// Prometheus text exposition: info metrics carrying the facts as labels,
// memory as gauges in bytes.
std::string FormatPrometheus(const Inventory& inventory);

}  // namespace kelvoran::inventory
