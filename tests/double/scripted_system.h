// A machine described as data, answering the system seam the way Windows
// does. It records every call with its arguments, and it fails the running
// test when anything acquired through it (a drive handle, a registry key, a
// heap block, a socket start-up) is still held when it is destroyed, or when
// the logic releases something it never held.
//
// One instance may serve many threads at once. Each operation runs under one
// lock, and everything held is kept with the thread that acquired it: a
// thread that releases what another holds is misuse, and heldByThisThread()
// proves that one thread's call gave back all it took while others are still
// in theirs.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "windows/api/windows_api.h"
#include "windows/facts/windows_facts.h"

namespace kelvoran::testing {

// The double stands in for the Windows calls; the Windows layer's names are
// the ones its tests speak of.
using namespace windows_layer;

// 512 bytes of ATA identify data, as the drive returns them.
using IdentifyBlock = std::array<std::uint8_t, 512>;

// Stores text into identify words first..last the ATA way: two characters a
// word, the first in the high byte, padded with spaces.
void PutAtaString(IdentifyBlock& block, int firstWord, int lastWord, const std::string& text);

// An identify block holding the given serial (words 10-19) and model
// (words 27-46).
IdentifyBlock IdentifyWith(const std::string& serial, const std::string& model);

struct ScriptedDrive {
    bool opens = true;
    bool versionQueryFails = false;
    BYTE deviceMap = 0x01;
    bool identifyFails = false;
    IdentifyBlock identify{};
    // What the identify answer's header says of the command, and the byte
    // count the call reports; a real driver may set either however it likes.
    BYTE identifyDriverError = 0;
    BYTE identifyAtaError = 0;
    std::optional<DWORD> identifyBytesReturned;  // the whole answer when absent
};

// An entry of an adapter's address or gateway list.
struct ListedAddress {
    std::string address;
    std::string mask = "255.255.255.255";
};

struct ScriptedAdapter {
    std::string name;
    std::string description;
    std::vector<BYTE> address;  // at most 8 bytes
    UINT type = MIB_IF_TYPE_ETHERNET;
    std::string ipAddress = "0.0.0.0";
    std::string ipMask = "0.0.0.0";
    std::string gateway = "0.0.0.0";
};

// The second and later entries of one adapter's address and gateway lists,
// chained behind the first in the same block.
struct FurtherEntries {
    std::vector<ListedAddress> addresses;
    std::vector<ListedAddress> gateways;
};

struct RegistryValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// A REG_SZ value with its terminator.
RegistryValue StringValue(const std::string& text);
// A REG_DWORD value.
RegistryValue DwordValue(DWORD value);
// Any type and any raw bytes, terminator or none.
RegistryValue RawValue(DWORD type, const std::string& bytes);

struct Machine {
    // Drives by number; a number not listed does not exist.
    std::map<std::int32_t, ScriptedDrive> drives;

    // The adapter list, in the system's order.
    std::vector<ScriptedAdapter> adapters;
    // By the adapter's place in the list; an adapter past its end has one
    // entry in each list.
    std::vector<FurtherEntries> furtherEntries;
    // The list gains an adapter between the size query and the read.
    bool adapterListGrows = false;
    // The size query (the call without a buffer) fails with this error and
    // reports no size.
    std::optional<ULONG> adapterSizeQueryError;
    // The read into the block fails with this error.
    std::optional<ULONG> adapterReadError;
    // GlobalAlloc returns null.
    bool allocationFails = false;
    // The adapters' texts fill their whole arrays, with no terminator when a
    // text is that long.
    bool adapterTextsFillArrays = false;

    // The key HARDWARE\DESCRIPTION\System\CentralProcessor\0 of
    // HKEY_LOCAL_MACHINE, and its values by name.
    bool processorKeyExists = true;
    bool processorKeyOpenExFails = false;  // RegOpenKeyExA refuses after RegOpenKeyA succeeded
    std::map<std::string, RegistryValue> processorValues = {
        {"ProcessorNameString", StringValue("Intel(R) Xeon(R) Processor @ 2.00GHz")},
        {"Identifier", StringValue("x86 Family 6 Model 85 Stepping 4")},
        {"VendorIdentifier", StringValue("GenuineIntel")},
        {"~MHz", DwordValue(1995)},
    };
    // Values whose query fails with the given error, whether stored or not.
    std::map<std::string, LONG> processorValueErrors;
    // What a key opened with RegOpenKeyExA reads instead, when set: a machine
    // whose two opens of the same path answer differently shows which open
    // each value was read through.
    std::optional<std::map<std::string, RegistryValue>> processorValuesOpenedEx;
    DWORD processors = 4;

    bool memoryStatusFails = false;
    DWORDLONG totalPhys = 8ull << 30;
    DWORDLONG availPhys = 3ull << 30;

    // An absent name makes the call fail.
    std::optional<std::string> computerName = std::string("TESTHOST");
    std::optional<std::string> userName = std::string("tester");

    bool socketStartupFails = false;
    // The name service: each name's IPv4 addresses, dotted, in order. A name
    // not listed does not resolve; an empty list resolves to no address.
    std::map<std::string, std::vector<std::string>> resolver;

    // The operation called at this place in the call log (1 for the first)
    // throws InjectedFault instead of answering: what a host's throwing
    // allocator, or any other exception inside a call, does to the logic.
    // Releases (CloseHandle, GlobalFree, RegCloseKey, WSACleanup) run from
    // destructors and never throw.
    std::optional<std::size_t> throwingCall;
};

// A machine that several doubles play at once, each without a copy.
using SharedMachine = std::shared_ptr<const Machine>;

// What a throwing operation throws: deliberately no std::exception, so only
// a handler that catches everything stops it.
struct InjectedFault {};

// One call in text: the operation's name and its arguments as the call
// log's assertions read them.
struct Call {
    std::string operation;
    std::string arguments;
};

// The operations of the seam, as the call log records them.
enum class Operation : std::uint8_t {
    CreateFileA,
    CloseHandle,
    DeviceIoControl,
    GetAdaptersInfo,
    GlobalAlloc,
    GlobalFree,
    RegOpenKeyA,
    RegOpenKeyExA,
    RegQueryValueExA,
    RegCloseKey,
    GetSystemInfo,
    GlobalMemoryStatusEx,
    GetComputerNameA,
    GetUserNameA,
    WSAStartup,
    WSACleanup,
    gethostbyname,
    inet_addr,
    inet_ntoa,
};

// One call as the double received it, kept as values: the numbers and
// pointers it was passed (an optional pointer as whether it was given), and
// where its one text argument was copied into the log's text store. Turning
// a call into text costs more than the call itself, so the text is made
// only when a test reads the log.
struct LoggedCall {
    Operation operation{};
    bool textGiven = false;  // the text argument was not null
    std::uint32_t textAt = 0;
    std::uint32_t textLength = 0;
    std::array<std::uintptr_t, 6> values{};
};

// One DeviceIoControl call as the driver received it.
struct IoControl {
    DWORD code = 0;
    std::vector<BYTE> input;  // the input block, as many bytes as its stated length
    DWORD inputLength = 0;
    DWORD outputLength = 0;
    bool outputGiven = false;
    bool bytesReturnedGiven = false;
    bool overlapped = false;
};

class ScriptedSystem final : public windows_layer::WindowsApi {
public:
    explicit ScriptedSystem(Machine machine = {});
    // Plays a machine that other instances may play too, without a copy:
    // the double never changes the machine it plays.
    explicit ScriptedSystem(SharedMachine machine);
    ~ScriptedSystem() override;

    // The call log in text, made on demand. ioControls() gives the records
    // themselves: read it only once no other thread is calling.
    std::vector<Call> calls() const;
    std::vector<std::string> operations() const;
    std::vector<std::string> callsOf(const std::string& operation) const;
    const std::vector<IoControl>& ioControls() const { return ioControls_; }
    // Whether the machine's throwing call has thrown.
    bool threw() const;
    // Everything still held, one line each; empty when all was released.
    std::vector<std::string> held() const;
    // What the calling thread acquired and still holds.
    std::vector<std::string> heldByThisThread() const;

    HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES securityAttributes,
                       DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) override;
    BOOL CloseHandle(HANDLE handle) override;
    BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                         DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped) override;
    ULONG GetAdaptersInfo(PIP_ADAPTER_INFO adapterInfo, PULONG sizePointer) override;
    HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) override;
    HGLOBAL GlobalFree(HGLOBAL block) override;
    LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) override;
    LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) override;
    LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                          LPDWORD dataSize) override;
    LONG RegCloseKey(HKEY key) override;
    void GetSystemInfo(LPSYSTEM_INFO info) override;
    BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) override;
    BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) override;
    BOOL GetUserNameA(LPSTR buffer, LPDWORD size) override;
    int WSAStartup(WORD versionRequested, LPWSADATA data) override;
    int WSACleanup() override;
    hostent* gethostbyname(const char* name) override;
    ULONG inet_addr(const char* text) override;
    char* inet_ntoa(in_addr address) override;

private:
    struct HeldDrive {
        std::int32_t number;
        std::thread::id owner;
    };
    struct HeldKey {
        std::thread::id owner;
        bool openedEx;
    };
    struct HeldBlock {
        std::size_t bytes;
        std::thread::id owner;
    };
    // The answers that Windows keeps per thread: the last lookup's entry and
    // the text inet_ntoa returns, valid until that thread's next call.
    struct ThreadAnswers {
        hostent entry{};
        std::vector<std::array<char, 4>> addresses;
        std::vector<char*> addressList;
        char dotted[16] = {};
    };

    // The callers of these hold mutex_.
    std::vector<std::string> HeldLines(const std::optional<std::thread::id>& owner) const;
    bool HeldByAnotherThread(std::thread::id owner, const std::string& what);
    // Logs a call, then throws where the machine says this call throws.
    void Record(Operation operation, std::initializer_list<std::uintptr_t> values = {});
    void Record(Operation operation, const char* text, std::initializer_list<std::uintptr_t> values = {});
    void Misuse(const std::string& what);
    Call Describe(const LoggedCall& call) const;
    LONG OpenProcessorKey(HKEY key, LPCSTR subKey, PHKEY result, bool openedEx);
    void ExpectZeroedNameBuffer(const char* operation, const char* buffer, DWORD size);
    BOOL AnswerVersionQuery(const ScriptedDrive& drive, LPVOID out, DWORD outSize, LPDWORD returned);
    BOOL AnswerIdentify(const ScriptedDrive& drive, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned);
    bool IsHeldBlockOfAtLeast(const void* block, std::size_t bytes);
    const ScriptedAdapter& AdapterAt(std::size_t i) const;
    std::size_t FurtherEntriesOf(std::size_t count) const;
    IP_ADDR_STRING& WriteListed(IP_ADDR_STRING& entry, const ListedAddress& listed) const;
    void ChainFurther(IP_ADDR_STRING& first, const std::vector<ListedAddress>& further, IP_ADDR_STRING*& spare) const;
    void WriteAdapterChain(IP_ADAPTER_INFO* entries, std::size_t count) const;

    mutable std::mutex mutex_;
    SharedMachine shared_;
    const Machine& machine_;
    std::vector<LoggedCall> calls_;
    std::string callTexts_;  // the text arguments of calls_, one after another
    std::vector<IoControl> ioControls_;

    std::map<HANDLE, HeldDrive> openDrives_;
    std::uintptr_t nextHandle_ = 0x1000;
    std::map<HKEY, HeldKey> openKeys_;
    std::uintptr_t nextKey_ = 0x5000;
    std::map<void*, HeldBlock> blocks_;
    std::map<std::thread::id, int> socketStartups_;
    int adapterListReads_ = 0;
    bool threw_ = false;

    // A map's entries stay where they are, so each thread's answers keep
    // their address while other threads are added.
    std::map<std::thread::id, ThreadAnswers> answers_;
};

// The Windows layer's facts over the double, for one call of a record's
// logic: GetCPUInfo(WindowsOn(system).self(), buffer).
inline WindowsFacts WindowsOn(ScriptedSystem& system) { return WindowsFacts(system); }

}  // namespace kelvoran::testing
