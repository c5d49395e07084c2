#include "witness.h"

// Toolhelp and the disk-driver structures need windows.h first.
#include <tlhelp32.h>
#include <winioctl.h>

#include <cstring>
#include <memory>

namespace kelvoran::host_testing {

namespace {

constexpr const char* kProcessorKeyPath = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr DWORD kNameBufferBytes = 256;
constexpr DWORD kIdentifyBytes = 512;

// Closes a handle from CreateFileA or CreateToolhelp32Snapshot.
struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

OwnedHandle Own(HANDLE handle) { return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }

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

template <typename Query>
std::string ReadName(Query query) {
    char buffer[kNameBufferBytes] = {};
    DWORD length = kNameBufferBytes;
    query(buffer, &length);
    return std::string(buffer, strnlen(buffer, sizeof(buffer)));
}

HANDLE OpenDriveHandle(int number) {
    const std::string path = "\\\\.\\PHYSICALDRIVE" + std::to_string(number);
    return ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
}

// ATA strings hold two characters a word, the first in the high byte.
std::string AtaText(const std::uint8_t* identify, int firstWord, int lastWord) {
    std::string text;
    for (int word = firstWord; word <= lastWord; ++word) {
        for (const std::uint8_t byte : {identify[2 * word + 1], identify[2 * word]}) {
            if (byte != 0 && byte != ' ') {
                text.push_back(static_cast<char>(byte));
            }
        }
    }
    return text;
}

}  // namespace

std::vector<AdapterFacts> SystemAdapters() {
    ULONG size = 0;
    std::vector<std::uint8_t> block;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // The list can grow between the two calls; ask again until it fits.
    while (result == ERROR_BUFFER_OVERFLOW) {
        block.resize(size);
        result = ::GetAdaptersInfo(size == 0 ? nullptr : reinterpret_cast<PIP_ADAPTER_INFO>(block.data()), &size);
    }
    std::vector<AdapterFacts> adapters;
    if (result != ERROR_SUCCESS) {
        return adapters;
    }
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
    status.dwLength = sizeof(status);
    ::GlobalMemoryStatusEx(&status);
    return status;
}

std::string ComputerName() {
    return ReadName([](LPSTR buffer, LPDWORD length) { return ::GetComputerNameA(buffer, length); });
}

std::string UserName() {
    return ReadName([](LPSTR buffer, LPDWORD length) { return ::GetUserNameA(buffer, length); });
}

SocketStartup::SocketStartup() {
    WSADATA data{};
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
    return text != nullptr ? text : "<inet_ntoa failed>";
}

std::string FirstAddressOf(const std::string& name) {
    const SocketStartup sockets;
    if (!sockets.started()) {
        return {};
    }
    const hostent* entry = ::gethostbyname(name.c_str());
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
    return ::WSAGetLastError() != WSANOTINITIALISED;
}

bool DriveOpens(int number) { return Own(OpenDriveHandle(number)) != nullptr; }

std::optional<DriveTexts> IdentifyDrive(int number) {
    const OwnedHandle drive = Own(OpenDriveHandle(number));
    if (drive == nullptr) {
        return std::nullopt;
    }
    GETVERSIONINPARAMS version{};
    DWORD returned = 0;
    if (!::DeviceIoControl(drive.get(), SMART_GET_VERSION, nullptr, 0, &version, sizeof(version), &returned, nullptr) ||
        version.bIDEDeviceMap == 0) {
        return std::nullopt;
    }
    SENDCMDINPARAMS command;
    std::memset(&command, 0, sizeof(command));
    command.cBufferSize = kIdentifyBytes;
    command.irDriveRegs.bSectorCountReg = 1;
    command.irDriveRegs.bSectorNumberReg = 1;
    command.irDriveRegs.bDriveHeadReg = 0xA0;
    // Bit 4 of the map marks an ATAPI device, which answers only the packet
    // form of identify.
    command.irDriveRegs.bCommandReg = (version.bIDEDeviceMap & 0x10) ? 0xA1 : 0xEC;
    std::vector<std::uint8_t> answer(sizeof(SENDCMDOUTPARAMS) - 1 + kIdentifyBytes);
    if (!::DeviceIoControl(drive.get(), SMART_RCV_DRIVE_DATA, &command, sizeof(command) - 1, answer.data(),
                           static_cast<DWORD>(answer.size()), &returned, nullptr)) {
        return std::nullopt;
    }
    const std::uint8_t* identify = answer.data() + sizeof(SENDCMDOUTPARAMS) - 1;
    return DriveTexts{AtaText(identify, 27, 46), AtaText(identify, 10, 19)};
}

int ThreadCount() {
    const OwnedHandle snapshot = Own(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (snapshot == nullptr) {
        return -1;
    }
    const DWORD self = ::GetCurrentProcessId();
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Thread32First(snapshot.get(), &entry); more; more = ::Thread32Next(snapshot.get(), &entry)) {
        count += entry.th32OwnerProcessID == self ? 1 : 0;
    }
    return count;
}

}  // namespace kelvoran::host_testing
