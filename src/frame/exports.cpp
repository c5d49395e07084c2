// The nine exports: each binds its logic to this machine's system layer.
#include "disk/disk_record.h"
#include "disk/drive_path.h"
#include "frame/boundary.h"
#include "host_system.h"
#include "identity/host_address.h"
#include "identity/names.h"
#include "kelvoran/kelvoran.h"
#include "machine/memory_figures.h"
#include "machine/processor_record.h"
#include "network/adapter_list.h"
#include "network/adapter_record.h"

// Each call gets a system layer of its own, which lives until the call
// returns: the library keeps nothing between calls. The layer is made
// inside the boundary, since making it may allocate and throw too.
using kelvoran::AtBoundary;
using kelvoran::HostSystem;

extern "C" {

void KELVORAN_CALL GetAdapterInfo(AdapterRecord* record) {
    return AtBoundary([&] { return kelvoran::GetAdapterInfo(HostSystem().self(), *record); });
}

int32_t KELVORAN_CALL GetAdapterNum(void) {
    return AtBoundary([&] { return kelvoran::GetAdapterNum(HostSystem().self()); });
}

void KELVORAN_CALL GetCPUInfo(ProcessorBuffer* buffer) {
    return AtBoundary([&] { return kelvoran::GetCPUInfo(HostSystem().self(), *buffer); });
}

void KELVORAN_CALL GetHardDiskInfo(DiskRecord* record) {
    return AtBoundary([&] { return kelvoran::GetHardDiskInfo(HostSystem().self(), *record); });
}

int32_t KELVORAN_CALL GetHardDiskNum(void) {
    return AtBoundary([&] { return kelvoran::GetHardDiskNum(HostSystem().self()); });
}

void KELVORAN_CALL GetMemoryInfo(MemoryBuffer* buffer) {
    return AtBoundary([&] { return kelvoran::GetMemoryInfo(HostSystem().self(), *buffer); });
}

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
std::string KELVORAN_CALL GetCurUserName(void) {
    return AtBoundary([&] { return kelvoran::GetCurUserName(HostSystem().self()); });
}

std::string KELVORAN_CALL GetHostName(void) {
    return AtBoundary([&] { return kelvoran::GetHostName(HostSystem().self()); });
}

std::string KELVORAN_CALL GetIP(void) {
    return AtBoundary([&] { return kelvoran::GetIP(HostSystem().self()); });
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

}  // extern "C"
