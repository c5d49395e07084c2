#include <charconv>
#include <initializer_list>
#include <optional>
#include <utility>

#include "glosses.h"
#include "report.h"
#include "version.h"

namespace kelvoran::inventory {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kSchemaVersion = 1;
// The system writes this for an adapter address it does not have.
constexpr std::string_view kNoAddress = "0.0.0.0";

// The whole text must be a decimal integer; anything else is no figure.
Json Figure(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return nullptr;
    }
    return value;
}

Json TextOrNull(std::string_view text) { return text.empty() ? Json(nullptr) : Json(std::string(text)); }

Json AddressOrNull(std::string_view text) { return text == kNoAddress ? Json(nullptr) : TextOrNull(text); }

template <typename T>
Json OptionalOrNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// Raw bytes cannot be JSON text, so they travel as upper-case hexadecimal.
Json Hexadecimal(std::string_view bytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

// One key and its value. nlohmann's own initializer lists test every element
// for being a key-value pair and then copy it, subtree and all; a list of
// these is moved into place once.
struct Field {
    const char* key;
    mutable Json value;
};

Json Object(std::initializer_list<Field> fields) {
    Json::object_t object;
    object.reserve(fields.size());
    for (const Field& field : fields) {
        object.emplace_back(field.key, std::move(field.value));
    }
    return Json(std::move(object));
}

Json LibraryObject(const LibraryIdentity& library) {
    return Object({{"file", TextOrNull(library.file)},
                   {"soname", OptionalOrNull(library.soname)},
                   {"version", OptionalOrNull(library.version)}});
}

Json ProcessorObject(const Processor& processor) {
    const SummaryGloss gloss = GlossSummary(processor.summaryGbk);
    return Object({{"name", TextOrNull(processor.name)},
                   {"identifier", TextOrNull(processor.identifier)},
                   {"vendor", TextOrNull(processor.vendor)},
                   {"summary", TextOrNull(processor.summary)},
                   {"summaryGbk", Hexadecimal(processor.summaryGbk)},
                   {"mhz", OptionalOrNull(gloss.mhz)},
                   {"coreClass", OptionalOrNull(gloss.coreClass)}});
}

Json MemoryObject(const Memory& memory) {
    return Object({{"unit", "KiB"},
                   {"total", Figure(memory.total)},
                   {"available", Figure(memory.available)},
                   {"used", Figure(memory.used)}});
}

Json DiskObject(const Disk& disk) {
    return Object({{"number", disk.number},
                   {"identified", disk.identified},
                   {"model", TextOrNull(disk.model)},
                   {"serial", TextOrNull(disk.serial)}});
}

Json AdapterObject(const Adapter& adapter) {
    const AdapterTypeGloss gloss = GlossAdapterType(adapter.typeGbk);
    return Object({{"position", adapter.position},
                   {"reported", adapter.reported},
                   {"name", TextOrNull(adapter.name)},
                   {"description", TextOrNull(adapter.description)},
                   {"hardwareAddress", TextOrNull(adapter.hardwareAddress)},
                   {"ipAddress", AddressOrNull(adapter.ipAddress)},
                   {"subnetMask", AddressOrNull(adapter.subnetMask)},
                   {"gateway", AddressOrNull(adapter.gateway)},
                   {"type", TextOrNull(adapter.type)},
                   {"typeGbk", Hexadecimal(adapter.typeGbk)},
                   {"typeCode", OptionalOrNull(gloss.code)},
                   {"typeName", OptionalOrNull(gloss.english)}});
}

}  // namespace

nlohmann::ordered_json InventoryDocument(const Inventory& inventory) {
    Json disks = Json::array();
    for (const Disk& disk : inventory.disks) {
        disks.push_back(DiskObject(disk));
    }
    Json adapters = Json::array();
    for (const Adapter& adapter : inventory.adapters) {
        adapters.push_back(AdapterObject(adapter));
    }
    return Object({{"schemaVersion", kSchemaVersion},
                   {"toolVersion", ToolVersion()},
                   {"library", LibraryObject(inventory.library)},
                   {"computerName", TextOrNull(inventory.computerName)},
                   {"userName", TextOrNull(inventory.userName)},
                   {"ipAddress", TextOrNull(inventory.ipAddress)},
                   {"processor", ProcessorObject(inventory.processor)},
                   {"memory", MemoryObject(inventory.memory)},
                   {"diskCount", inventory.diskCount},
                   {"disks", std::move(disks)},
                   {"adapterCount", inventory.adapterCount},
                   {"adapters", std::move(adapters)}});
}

std::string FormatJson(const Inventory& inventory) {
    // Every text is UTF-8 already; replacing is a guard, never a throw.
    std::string text = InventoryDocument(inventory).dump(2, ' ', false, Json::error_handler_t::replace);
    text += '\n';
    return text;
}

std::optional<std::string> FormatField(const Inventory& inventory, std::string_view name) {
    std::string pointer;
    std::size_t at = 0;
    while (at <= name.size()) {
        const std::size_t dot = std::min(name.find('.', at), name.size());
        const std::string_view part = name.substr(at, dot - at);
        if (part.empty()) {
            return std::nullopt;
        }
        pointer += "/";
        for (const char c : part) {
            pointer += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
        }
        at = dot + 1;
    }
    const Json document = InventoryDocument(inventory);
    const Json::json_pointer path(pointer);
    if (!document.contains(path)) {
        return std::nullopt;
    }
    const Json& value = document.at(path);
    if (value.is_null()) {
        return std::string();
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kelvoran::inventory
