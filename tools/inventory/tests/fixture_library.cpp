// A stand-in library with known answers, so the host's whole path (loading,
// resolving, calling with cleared records, converting, printing) can be
// checked against exact text. Its texts hold what the output must escape or
// convert: quotes, backslashes, control characters, GBK labels.
#include <cstdio>
#include <cstring>

#include "kelvoran/kelvoran.h"

namespace {

template <std::size_t Width>
void Put(char (&field)[Width], const char* text) {
    std::snprintf(field, Width, "%s", text);
}

}  // namespace

extern "C" {

// Three adapters counted, two described: position 2 is left as the host gave
// it, as when an adapter goes away between the two calls. A host that reuses
// or misnumbers records shows it.
int32_t KELVORAN_CALL GetAdapterNum(void) { return 3; }

void KELVORAN_CALL GetAdapterInfo(AdapterRecord* record) {
    if (record->position == 0) {
        Put(record->name, "{FIXTURE-ADAPTER-0}");
        Put(record->description, "Fixture \"wired\" adapter\\0");
        Put(record->hardwareAddress, "00-1A-2B-3C-4D-5E");
        Put(record->ipAddress, "192.0.2.10");
        Put(record->subnetMask, "255.255.255.0");
        Put(record->gateway, "192.0.2.1");
        Put(record->typeLabel, "\xD2\xD4\xCC\xAB\xCD\xF8");  // Ethernet
    } else if (record->position == 1) {
        Put(record->name, "{FIXTURE-ADAPTER-1}");
        Put(record->description, "Fixture\tradio\x01");
        Put(record->hardwareAddress, "00-00-5E-00-53-01");
        Put(record->ipAddress, "0.0.0.0");
        Put(record->subnetMask, "0.0.0.0");
        Put(record->gateway, "0.0.0.0");
        Put(record->typeLabel, "\xCE\xB4\xD6\xAA\xC0\xE0\xD0\xCD");  // type not in the table
    }
}

void KELVORAN_CALL GetCPUInfo(ProcessorBuffer* buffer) {
    Put(buffer->name, "  Fixture CPU @ 0.80GHz");
    Put(buffer->identifier, "x86 Family 6 Model 85 Stepping 4");
    Put(buffer->vendor, "GenuineFixture");
    Put(buffer->summary, "800 MHz \xB5\xA5\xBA\xCB");  // single core
}

void KELVORAN_CALL GetMemoryInfo(MemoryBuffer* buffer) {
    Put(buffer->total, "4194304");
    Put(buffer->available, "1048575");
    Put(buffer->used, "3145729");
}

std::string KELVORAN_CALL GetHostName(void) { return "FIXTURE-HOST"; }

std::string KELVORAN_CALL GetCurUserName(void) { return "fixture\\user"; }

}  // extern "C"
