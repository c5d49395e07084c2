// The nine exports: each binds its record to this machine's facts.
#include "exports/boundary.h"
#include "host_facts.h"
#include "kelvoran/kelvoran.h"
#include "records/disk/disk_record.h"
#include "records/identity/host_address.h"
#include "records/identity/names.h"
#include "records/machine/memory_figures.h"
#include "records/machine/processor_record.h"
#include "records/network/adapter_record.h"

// Each call gets the system's facts of its own, which live until the call
// returns: the library keeps nothing between calls. They are made inside
// the boundary, since making them may allocate and throw too.
using kelvoran::AtBoundary;
using kelvoran::HostFacts;

extern "C" {

void KELVORAN_CALL GetAdapterInfo(AdapterRecord* record) {
    return AtBoundary([&] { return kelvoran::GetAdapterInfo(HostFacts().self(), *record); });
}

int32_t KELVORAN_CALL GetAdapterNum(void) {
    return AtBoundary([&] { return kelvoran::GetAdapterNum(HostFacts().self()); });
}

void KELVORAN_CALL GetCPUInfo(ProcessorBuffer* buffer) {
    return AtBoundary([&] { return kelvoran::GetCPUInfo(HostFacts().self(), *buffer); });
}

void KELVORAN_CALL GetHardDiskInfo(DiskRecord* record) {
    return AtBoundary([&] { return kelvoran::GetHardDiskInfo(HostFacts().self(), *record); });
}

int32_t KELVORAN_CALL GetHardDiskNum(void) {
    return AtBoundary([&] { return kelvoran::GetHardDiskNum(HostFacts().self()); });
}

void KELVORAN_CALL GetMemoryInfo(MemoryBuffer* buffer) {
    return AtBoundary([&] { return kelvoran::GetMemoryInfo(HostFacts().self(), *buffer); });
}

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
std::string KELVORAN_CALL GetCurUserName(void) {
    return AtBoundary([&] { return kelvoran::GetCurUserName(HostFacts().self()); });
}

std::string KELVORAN_CALL GetHostName(void) {
    return AtBoundary([&] { return kelvoran::GetHostName(HostFacts().self()); });
}

std::string KELVORAN_CALL GetIP(void) {
    return AtBoundary([&] { return kelvoran::GetIP(HostFacts().self()); });
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

}  // extern "C"
