#include <charconv>
#include <optional>

#include "json_writer.h"
#include "report.h"

namespace kelvoran::inventory {

namespace {

// The whole text must be a decimal integer; anything else is no figure.
std::optional<std::int64_t> DecimalFigure(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void Figure(JsonWriter& json, std::string_view key, std::string_view text) {
    json.Key(key);
    if (const auto value = DecimalFigure(text)) {
        json.Integer(*value);
    } else {
        json.Null();
    }
}

void Text(JsonWriter& json, std::string_view key, std::string_view value) {
    json.Key(key);
    json.String(value);
}

void WriteProcessor(JsonWriter& json, const Processor& processor) {
    json.Key("processor");
    json.BeginObject();
    Text(json, "name", processor.name);
    Text(json, "identifier", processor.identifier);
    Text(json, "vendor", processor.vendor);
    Text(json, "summary", processor.summary);
    json.EndObject();
}

void WriteMemory(JsonWriter& json, const Memory& memory) {
    json.Key("memory");
    json.BeginObject();
    Text(json, "unit", "KiB");
    Figure(json, "total", memory.total);
    Figure(json, "available", memory.available);
    Figure(json, "used", memory.used);
    json.EndObject();
}

void WriteDisk(JsonWriter& json, const Disk& disk) {
    json.BeginObject();
    json.Key("number");
    json.Integer(disk.number);
    json.Key("identified");
    json.Boolean(disk.identified);
    for (const auto& [key, value] : {std::pair{"model", &disk.model}, std::pair{"serial", &disk.serial}}) {
        json.Key(key);
        if (disk.identified) {
            json.String(*value);
        } else {
            json.Null();
        }
    }
    json.EndObject();
}

void WriteAdapter(JsonWriter& json, const Adapter& adapter) {
    json.BeginObject();
    json.Key("position");
    json.Integer(adapter.position);
    json.Key("reported");
    json.Boolean(adapter.reported);
    Text(json, "name", adapter.name);
    Text(json, "description", adapter.description);
    Text(json, "hardwareAddress", adapter.hardwareAddress);
    Text(json, "ipAddress", adapter.ipAddress);
    Text(json, "subnetMask", adapter.subnetMask);
    Text(json, "gateway", adapter.gateway);
    Text(json, "type", adapter.type);
    json.EndObject();
}

}  // namespace

std::string FormatJson(const Inventory& inventory) {
    JsonWriter json;
    json.BeginObject();
    Text(json, "computerName", inventory.computerName);
    Text(json, "userName", inventory.userName);
    Text(json, "ipAddress", inventory.ipAddress);
    WriteProcessor(json, inventory.processor);
    WriteMemory(json, inventory.memory);

    json.Key("diskCount");
    json.Integer(inventory.diskCount);
    json.Key("disks");
    json.BeginArray();
    for (const Disk& disk : inventory.disks) {
        WriteDisk(json, disk);
    }
    json.EndArray();

    json.Key("adapterCount");
    json.Integer(inventory.adapterCount);
    json.Key("adapters");
    json.BeginArray();
    for (const Adapter& adapter : inventory.adapters) {
        WriteAdapter(json, adapter);
    }
    json.EndArray();
    json.EndObject();
    return json.text();
}

}  // namespace kelvoran::inventory
