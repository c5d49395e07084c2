#include "records/network/adapter_record.h"

#include "kelvoran/labels.h"
#include "records/text_field.h"

namespace kelvoran {

namespace {

void WriteHardwareAddress(TextField field, const std::array<std::uint8_t, 6>& mac) {
    BoundedWrite(field, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

}  // namespace

std::int32_t GetAdapterNum(Facts& facts) { return facts.AdapterCount(); }

const char* AdapterTypeText(std::uint32_t type) { return labels::AdapterTypeLabelOf(type).gbk; }

void FillAdapterRecord(AdapterRecord& record, const AdapterFacts& adapter) {
    WriteText(FieldOf(record.name), adapter.name);
    WriteText(FieldOf(record.description), adapter.description);
    WriteText(FieldOf(record.ipAddress), adapter.ipAddress);
    WriteText(FieldOf(record.subnetMask), adapter.subnetMask);
    WriteText(FieldOf(record.gateway), adapter.gateway);
    if (adapter.hardwareAddress) {
        WriteHardwareAddress(FieldOf(record.hardwareAddress), *adapter.hardwareAddress);
    }
    if (adapter.type) {
        BoundedWrite(FieldOf(record.typeLabel), "%s", AdapterTypeText(*adapter.type));
    }
}

void GetAdapterInfo(Facts& facts, AdapterRecord& record) {
    if (const std::optional<AdapterFacts> adapter = facts.Adapter(record.position)) {
        FillAdapterRecord(record, *adapter);
    }
}

}  // namespace kelvoran
