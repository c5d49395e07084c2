/*
 * Reads adapters, registry values, memory, names, sockets, drives and threads straight from Win32
 * and returns them as copied values. The functions keep no state here between calls: each takes
 * what it needs, and handles, registry keys and socket start-ups are released by local owners on
 * every return path. Failed lookups of lists, names, keys and drives come back as empty values or
 * false, and a failed thread snapshot as -1.
 */
#include "witness.h"

// Toolhelp, the user-name limit and the disk-driver structures need
// windows.h first.
#include <lmcons.h>
#include <tlhelp32.h>
#include <winioctl.h>

#include <cstring>
#include <memory>

namespace kelvoran::host_testing {

namespace {

// Written out, not taken from the library: the witness asks where the
// documentation says the processor is described.
constexpr const char* kProcessorKeyPath = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// Closes a handle from CreateFileA or CreateToolhelp32Snapshot.
struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// CreateFileA and CreateToolhelp32Snapshot report failure as INVALID_HANDLE_VALUE, which is not
// null. Turning it into null lets callers test the owner for null and keeps HandleCloser from
// running on it.
OwnedHandle Own(HANDLE handle) { return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }

// Owns one key under HKEY_LOCAL_MACHINE. Copying is deleted because two owners would close the
// same key twice.
class OpenKey {
public:
    explicit OpenKey(const char* path) {
        opened_ = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key_) == ERROR_SUCCESS;
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    ~OpenKey() {
        if (opened_) {
            ::RegCloseKey(key_);
        }
    }
    bool opened() const { return opened_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
    bool opened_ = false;
};

// Asks for the size first, then for the data. A missing value, or one that grows between the two
// calls, gives nullopt; a value that shrinks is cut to the size the second call reports.
std::optional<RegistryValue> ReadValue(HKEY key, const char* name) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (::RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RegistryValue value{type, std::vector<std::uint8_t>(size)};
    if (::RegQueryValueExA(key, name, nullptr, &type, value.data.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.type = type;
    value.data.resize(size);
    return value;
}

// The result is a raw handle that may be INVALID_HANDLE_VALUE, so callers pass it through Own at
// once. Number 0 opens \\.\PHYSICALDRIVE0.
HANDLE OpenDriveHandle(int number) {
    const std::string path = "\\\\.\\PHYSICALDRIVE" + std::to_string(number);
    return ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
}

}  // namespace

std::vector<AdapterFacts> SystemAdapters() {
    ULONG size = 0;
    std::vector<std::uint8_t> block;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // The list can grow between the two calls; ask again until it fits.
    while (result == ERROR_BUFFER_OVERFLOW) {
        // The first pass has size 0 and passes a null buffer, so the call only reports the bytes
        // needed; the next pass allocates them.
        block.resize(size);
        result = ::GetAdaptersInfo(size == 0 ? nullptr : reinterpret_cast<PIP_ADAPTER_INFO>(block.data()), &size);
    }
    std::vector<AdapterFacts> adapters;
    if (result != ERROR_SUCCESS) {
        return adapters;
    }
    // The entries and their Next pointers lie inside block, so block must outlive this walk.
    for (auto* entry = reinterpret_cast<const IP_ADAPTER_INFO*>(block.data()); entry != nullptr; entry = entry->Next) {
        AdapterFacts facts{entry->AdapterName,
                           entry->Description,
                           {},
                           entry->IpAddressList.IpAddress.String,
                           entry->IpAddressList.IpMask.String,
                           entry->GatewayList.IpAddress.String,
                           entry->Type};
        std::memcpy(facts.address.data(), entry->Address, facts.address.size());
        adapters.push_back(facts);
    }
    return adapters;
}

ProcessorKeyFacts ProcessorKey() {
    const OpenKey key(kProcessorKeyPath);
    if (!key.opened()) {
        return {};
    }
    return ProcessorKeyFacts{ReadValue(key.get(), "ProcessorNameString"), ReadValue(key.get(), "Identifier"),
                             ReadValue(key.get(), "VendorIdentifier"), ReadValue(key.get(), "~MHz")};
}

DWORD ProcessorCount() {
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

MEMORYSTATUSEX MemoryStatus() {
    MEMORYSTATUSEX status{};
    // The call fails unless dwLength already holds the structure's size.
    status.dwLength = sizeof(status);
    ::GlobalMemoryStatusEx(&status);
    return status;
}

// Each name is read as the API documents it: when the buffer is too small
// the call fails and reports the size it needs, and on success the length it
// reports is that of the name (without the terminator for the computer name,
// with it for the user name).
template <typename Query>
std::optional<std::string> AskForName(Query query, DWORD firstSize, DWORD& length) {
    // The whole buffer is returned, not just the name; the caller cuts it by length, since the two
    // APIs count the terminator differently.
    std::vector<char> buffer(firstSize);
    for (int attempt = 0; attempt < 2; ++attempt) {
        length = static_cast<DWORD>(buffer.size());
        if (query(buffer.data(), &length)) {
            return std::string(buffer.data(), buffer.size());
        }
        // A failure that asks for no more room has another cause, and a bigger buffer would not
        // help.
        if (length <= buffer.size()) {
            break;
        }
        buffer.resize(length);
    }
    return std::nullopt;
}

std::string ComputerName() {
    DWORD length = 0;
    const auto buffer = AskForName(::GetComputerNameA, MAX_COMPUTERNAME_LENGTH + 1, length);
    // A four-letter name reports length 4, so four characters are kept.
    return buffer && length < buffer->size() ? buffer->substr(0, length) : std::string();
}

std::string UserName() {
    DWORD length = 0;
    const auto buffer = AskForName(::GetUserNameA, UNLEN + 1, length);
    // A three-letter name reports length 4 with its terminator, so three are kept. The test for
    // zero stops length - 1 from wrapping round.
    return buffer && length > 0 && length <= buffer->size() ? buffer->substr(0, length - 1) : std::string();
}

SocketStartup::SocketStartup() {
    WSADATA data{};
    // Winsock counts start-ups, so each successful one needs its own WSACleanup; a failed one must
    // have none.
    started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

SocketStartup::~SocketStartup() {
    if (started_) {
        ::WSACleanup();
    }
}

std::string NormalisedAddress(const std::string& dotted) {
    const SocketStartup sockets;
    in_addr address{};
    address.S_un.S_addr = ::inet_addr(dotted.c_str());
    const char* text = ::inet_ntoa(address);
    // inet_ntoa returns a buffer Winsock owns; the string copies it before sockets is destroyed.
    return text != nullptr ? text : "<inet_ntoa failed>";
}

std::string FirstAddressOf(const std::string& name) {
    const SocketStartup sockets;
    if (!sockets.started()) {
        return {};
    }
    const hostent* entry = ::gethostbyname(name.c_str());
    // h_addr_list ends with a null pointer, so a null first entry means no address.
    if (entry == nullptr || entry->h_addrtype != AF_INET || entry->h_addr_list[0] == nullptr) {
        return {};
    }
    in_addr address{};
    std::memcpy(&address, entry->h_addr_list[0], sizeof(address));
    return ::inet_ntoa(address);
}

bool SocketLibraryStarted() {
    const SOCKET probe = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (probe != INVALID_SOCKET) {
        ::closesocket(probe);
        return true;
    }
    // Only WSANOTINITIALISED means not started; a socket refused for another reason still proves
    // the library is running.
    return ::WSAGetLastError() != WSANOTINITIALISED;
}

// The temporary owner closes the drive again before the function returns.
bool DriveOpens(int number) { return Own(OpenDriveHandle(number)) != nullptr; }

bool DriveOffersSmart(int number) {
    const OwnedHandle drive = Own(OpenDriveHandle(number));
    if (drive == nullptr) {
        return false;
    }
    GETVERSIONINPARAMS version{};
    DWORD returned = 0;
    return ::DeviceIoControl(drive.get(), SMART_GET_VERSION, nullptr, 0, &version, sizeof(version), &returned,
                             nullptr) &&
           version.bIDEDeviceMap != 0;
}

int ThreadCount() {
    // A thread snapshot covers the whole system whatever process id is given, hence the owner test
    // in the loop.
    const OwnedHandle snapshot = Own(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (snapshot == nullptr) {
        return -1;
    }
    const DWORD self = ::GetCurrentProcessId();
    int count = 0;
    THREADENTRY32 entry{};
    // Thread32First fails if dwSize is not set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Thread32First(snapshot.get(), &entry); more; more = ::Thread32Next(snapshot.get(), &entry)) {
        count += entry.th32OwnerProcessID == self ? 1 : 0;
    }
    return count;
}

}  // namespace kelvoran::host_testing
