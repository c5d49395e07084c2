/*
 * Calls the library's exports and copies what they write into an Inventory of UTF-8 strings. Each
 * record goes through the same steps: clear it, set the item's number where there is one, call the
 * export, then convert the fields. TakeInventory reads the single facts first, then uses the two
 * counts to ask for each adapter and each drive. It calls every pointer without a test, so all the
 * exports must be resolved beforehand.
 */
#include "inventory.h"

#include <algorithm>
#include <cstring>

#include "text.h"

namespace kelvoran::inventory {

namespace {

// A field holds NUL-terminated text; one the library never wrote is all
// zero, and nothing past its width is ever read.
template <std::size_t Width>
std::string_view FieldText(const char (&field)[Width]) {
    // With no NUL in the field, find returns its end and the text is the full width. The result is
    // a view into the record, so it must be copied before the record goes away.
    const char* end = std::find(field, field + Width, '\0');
    return std::string_view(field, static_cast<std::size_t>(end - field));
}

template <std::size_t Width>
std::string SystemField(const char (&field)[Width]) {
    return SystemTextToUtf8(FieldText(field));
}

template <std::size_t Width>
std::string LabelField(const char (&field)[Width]) {
    return LabelToUtf8(FieldText(field));
}

template <typename Record>
Record Cleared() {
    Record record;
    // Filling raw bytes suits only plain records such as these C buffers; a type with constructors
    // or owned memory would be corrupted.
    std::memset(&record, 0, sizeof(record));
    return record;
}

Processor TakeProcessor(const loader::Exports& exports) {
    auto buffer = Cleared<ProcessorBuffer>();
    exports.GetCPUInfo(&buffer);
    // The summary is kept twice: as UTF-8 to show, and as the raw bytes that GlossSummary
    // compares.
    return {SystemField(buffer.name), SystemField(buffer.identifier), SystemField(buffer.vendor),
            LabelField(buffer.summary), std::string(FieldText(buffer.summary))};
}

Memory TakeMemory(const loader::Exports& exports) {
    auto buffer = Cleared<MemoryBuffer>();
    exports.GetMemoryInfo(&buffer);
    return {SystemField(buffer.total), SystemField(buffer.available), SystemField(buffer.used)};
}

Disk TakeDisk(const loader::Exports& exports, std::int32_t number) {
    auto record = Cleared<DiskRecord>();
    // The number goes in after the clearing, which would wipe it, and before the call, which needs
    // it to know the drive.
    record.driveNumber = number;
    exports.GetHardDiskInfo(&record);
    Disk disk;
    disk.number = number;
    disk.model = SystemField(record.model);
    disk.serial = SystemField(record.serial);
    // A drive that gave neither text still gets its entry, so the list keeps one entry for each
    // number.
    disk.identified = !disk.model.empty() || !disk.serial.empty();
    return disk;
}

Adapter TakeAdapter(const loader::Exports& exports, std::int32_t position) {
    auto record = Cleared<AdapterRecord>();
    record.position = position;
    exports.GetAdapterInfo(&record);
    Adapter adapter;
    adapter.position = position;
    adapter.name = SystemField(record.name);
    adapter.description = SystemField(record.description);
    adapter.hardwareAddress = SystemField(record.hardwareAddress);
    adapter.ipAddress = SystemField(record.ipAddress);
    adapter.subnetMask = SystemField(record.subnetMask);
    adapter.gateway = SystemField(record.gateway);
    adapter.type = LabelField(record.typeLabel);
    adapter.typeGbk = std::string(FieldText(record.typeLabel));
    // Only the texts count, not the position, which is set here whatever the library does. One
    // filled field is enough, so an adapter with just a name is reported.
    for (const std::string* field : {&adapter.name, &adapter.description, &adapter.hardwareAddress, &adapter.ipAddress,
                                     &adapter.subnetMask, &adapter.gateway, &adapter.type}) {
        adapter.reported = adapter.reported || !field->empty();
    }
    return adapter;
}

}  // namespace

Inventory TakeInventory(const loader::Exports& exports) {
    Inventory inventory;
    inventory.computerName = SystemTextToUtf8(exports.GetHostName());
    inventory.userName = SystemTextToUtf8(exports.GetCurUserName());
    inventory.ipAddress = SystemTextToUtf8(exports.GetIP());
    inventory.processor = TakeProcessor(exports);
    inventory.memory = TakeMemory(exports);

    inventory.adapterCount = exports.GetAdapterNum();
    // A count of zero or less skips the loop and leaves the list empty, while the count itself is
    // kept as the library gave it.
    for (std::int32_t position = 0; position < inventory.adapterCount; ++position) {
        inventory.adapters.push_back(TakeAdapter(exports, position));
    }

    // The drives come last: when none opened, the program looks at them
    // again for its note, and does so fastest while the system's answers
    // about them are still fresh.
    inventory.diskCount = exports.GetHardDiskNum();
    for (std::int32_t number = 0; number < inventory.diskCount; ++number) {
        inventory.disks.push_back(TakeDisk(exports, number));
    }
    return inventory;
}

}  // namespace kelvoran::inventory
