// What Windows itself reports on the machine the tests run on, asked by the
// test program directly. The library's answers are checked against these
// readings, never against figures of one particular machine.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
// winsock2.h must come before windows.h, which would otherwise pull in the
// old winsock.h.
#include <iphlpapi.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvoran::host_testing {

// One entry of GetAdaptersInfo, with its texts copied out of the list.
struct AdapterFacts {
    std::string name;
    std::string description;
    std::array<std::uint8_t, 6> address;
    std::string ipAddress;
    std::string ipMask;
    std::string gateway;
    UINT type;
};

// The system's adapter list in its own order; empty when it has none or the
// list cannot be had.
std::vector<AdapterFacts> SystemAdapters();

// A registry value as stored: its type and every byte of its data.
struct RegistryValue {
    DWORD type;
    std::vector<std::uint8_t> data;
};

// The values of HKLM\HARDWARE\DESCRIPTION\System\CentralProcessor\0, each
// absent when the key or the value cannot be read.
struct ProcessorKeyFacts {
    std::optional<RegistryValue> name;
    std::optional<RegistryValue> identifier;
    std::optional<RegistryValue> vendor;
    std::optional<RegistryValue> megahertz;
};

ProcessorKeyFacts ProcessorKey();
DWORD ProcessorCount();

MEMORYSTATUSEX MemoryStatus();

// The names as GetComputerNameA and GetUserNameA give them; empty on
// failure. Under Wine the computer name is upper case, unlike what the
// hostname tool prints.
std::string ComputerName();
std::string UserName();

// Holds one start-up of the socket library.
class SocketStartup {
public:
    SocketStartup();
    SocketStartup(const SocketStartup&) = delete;
    SocketStartup& operator=(const SocketStartup&) = delete;
    ~SocketStartup();
    bool started() const { return started_; }

private:
    bool started_ = false;
};

// A dotted address as inet_addr reads it and inet_ntoa prints it back.
std::string NormalisedAddress(const std::string& dotted);

// The first IPv4 address the name service gives for the name, dotted, or
// empty. Starts and cleans up the socket library around the lookup.
std::string FirstAddressOf(const std::string& name);

// Whether the calling process has the socket library started, tested by a
// call that refuses to run without it.
bool SocketLibraryStarted();

// Whether \\.\PHYSICALDRIVE<n> opens for reading and writing, shared, as an
// existing file.
bool DriveOpens(int number);

// Whether the drive opens and its driver answers the SMART version query
// with a non-empty device map. The identify texts themselves are not read
// here: Wine offers no SMART, and the guest drive test witnesses them on
// real emulated drives.
bool DriveOffersSmart(int number);

// The process's current thread count, from a Toolhelp snapshot.
int ThreadCount();

}  // namespace kelvoran::host_testing
