// The layouts of the Windows structures the logic reads, pinned for each
// pointer width: the platform's own headers in the Windows trees (x86, x64)
// and our definitions in the Linux tree (64-bit). The figures follow from
// the members' documented types under the platform's alignment: pointers
// of 4 or 8 bytes, DWORD 4 everywhere, time_t 4 bytes in the x86 adapter
// list and 8 on x64, each member aligned to its own size.
#include <cstddef>

#include "windows/api/win32_types.h"

namespace kelvoran {
namespace {

constexpr bool k64 = sizeof(void*) == 8;
static_assert(sizeof(void*) == 4 || k64, "Windows has 32-bit and 64-bit pointers");

constexpr std::size_t PerWidth(std::size_t x86, std::size_t x64) { return k64 ? x64 : x86; }

// One address of the adapter list: the next pointer, two 16-byte texts, a
// DWORD, padded to the pointer's alignment.
static_assert(sizeof(IP_ADDR_STRING) == PerWidth(40, 48));
static_assert(offsetof(IP_ADDR_STRING, IpAddress) == PerWidth(4, 8));
static_assert(offsetof(IP_ADDR_STRING, IpMask) == PerWidth(20, 24));

// The adapter entry: the logic walks Next and reads everything up to the
// gateway list; the lease times close it.
static_assert(sizeof(IP_ADAPTER_INFO) == PerWidth(640, 704));
static_assert(offsetof(IP_ADAPTER_INFO, AdapterName) == PerWidth(8, 12));
static_assert(offsetof(IP_ADAPTER_INFO, Description) == PerWidth(268, 272));
static_assert(offsetof(IP_ADAPTER_INFO, AddressLength) == PerWidth(400, 404));
static_assert(offsetof(IP_ADAPTER_INFO, Address) == PerWidth(404, 408));
static_assert(offsetof(IP_ADAPTER_INFO, Type) == PerWidth(416, 420));
static_assert(offsetof(IP_ADAPTER_INFO, IpAddressList) == PerWidth(428, 440));
static_assert(offsetof(IP_ADAPTER_INFO, GatewayList) == PerWidth(468, 488));
static_assert(offsetof(IP_ADAPTER_INFO, LeaseObtained) == PerWidth(632, 688));

// The processor count follows two pointers and a pointer-sized mask.
static_assert(sizeof(SYSTEM_INFO) == PerWidth(36, 48));
static_assert(offsetof(SYSTEM_INFO, dwNumberOfProcessors) == PerWidth(20, 32));

static_assert(sizeof(MEMORYSTATUSEX) == 64);
static_assert(offsetof(MEMORYSTATUSEX, ullAvailPhys) == 16);

// Windows Sockets: on x64 the limits and the vendor pointer come before the
// texts.
static_assert(sizeof(WSADATA) == PerWidth(400, 408));
static_assert(offsetof(WSADATA, szDescription) == PerWidth(4, 16));
static_assert(offsetof(WSADATA, lpVendorInfo) == PerWidth(396, 8));
static_assert(sizeof(hostent) == PerWidth(16, 32));
static_assert(offsetof(hostent, h_length) == PerWidth(10, 18));
static_assert(offsetof(hostent, h_addr_list) == PerWidth(12, 24));
static_assert(sizeof(in_addr) == 4);

}  // namespace
}  // namespace kelvoran
