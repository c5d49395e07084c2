#include "network/adapter_record.h"

#include <cstring>

#include "frame/text_field.h"
#include "kelvoran/labels.h"
#include "network/adapter_list.h"

namespace kelvoran {

namespace {

// A text the system keeps in a fixed array, read no further than the array.
template <std::size_t Width>
void WriteSystemText(TextField field, const char (&text)[Width]) {
    BoundedWrite(field, "%.*s", static_cast<int>(strnlen(text, Width)), text);
}

// Normalises a dotted address through its numeric form: the field always
// holds what inet_ntoa prints, and a text inet_addr rejects comes back as
// the address INADDR_NONE stands for.
void WriteNormalisedAddress(System& system, TextField field, ULONG address) {
    in_addr numeric{};
    numeric.S_un.S_addr = address;
    const char* dotted = system.inet_ntoa(numeric);
    if (dotted != nullptr) {
        BoundedWrite(field, "%s", dotted);
    }
}

template <std::size_t Width>
ULONG ParseAddress(System& system, const char (&text)[Width]) {
    char bounded[Width + 1] = {};
    std::memcpy(bounded, text, Width);
    return system.inet_addr(bounded);
}

}  // namespace

const char* AdapterTypeText(UINT type) { return labels::AdapterTypeLabelOf(type).gbk; }

void FillAdapterRecord(System& system, AdapterRecord& record, const IP_ADAPTER_INFO& entry) {
    const ULONG address = ParseAddress(system, entry.IpAddressList.IpAddress.String);
    const ULONG mask = ParseAddress(system, entry.IpAddressList.IpMask.String);
    const ULONG gateway = ParseAddress(system, entry.GatewayList.IpAddress.String);

    WriteSystemText(FieldOf(record.name), entry.AdapterName);
    WriteSystemText(FieldOf(record.description), entry.Description);
    WriteNormalisedAddress(system, FieldOf(record.ipAddress), address);
    WriteNormalisedAddress(system, FieldOf(record.subnetMask), mask);
    WriteNormalisedAddress(system, FieldOf(record.gateway), gateway);
    // Six bytes, whatever AddressLength says.
    const BYTE* mac = entry.Address;
    BoundedWrite(FieldOf(record.hardwareAddress), "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3],
                 mac[4], mac[5]);
    BoundedWrite(FieldOf(record.typeLabel), "%s", AdapterTypeText(entry.Type));
}

void GetAdapterInfo(System& system, AdapterRecord& record) {
    const AdapterList list = AcquireAdapterList(system);
    const IP_ADAPTER_INFO* head = list.head();
    if (head == nullptr) {
        return;
    }
    if (head->Next == nullptr) {
        FillAdapterRecord(system, record, *head);
        return;
    }
    std::int32_t position = 0;
    for (const IP_ADAPTER_INFO* entry = head; entry != nullptr; entry = entry->Next, ++position) {
        if (position == record.position) {
            FillAdapterRecord(system, record, *entry);
            return;
        }
    }
}

}  // namespace kelvoran
