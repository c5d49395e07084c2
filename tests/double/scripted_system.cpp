#include "double/scripted_system.h"

#include "double/failure_report.h"
#include "windows/facts/processor_key.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace kelvoran::testing {

namespace {

const std::string kHostMask = "255.255.255.255";
// SENDCMDOUTPARAMS ends in a one-byte array that marks where the data starts, so that byte is
// taken off before the 512 data bytes are added. In the platform's byte-packed layout this is 17 -
// 1 + 512 = 528.
constexpr std::size_t kIdentifyAnswerBytes = sizeof(SENDCMDOUTPARAMS) - 1 + 512;

std::string Hex(std::uintptr_t value) {
    std::ostringstream out;
    // The prefix is written by hand because std::uppercase would turn one made by std::showbase
    // into 0X. Tests compare this text exactly, for example 0xC0000000.
    out << "0x" << std::hex << std::uppercase << value;
    return out.str();
}

std::string Hex(const void* pointer) { return Hex(reinterpret_cast<std::uintptr_t>(pointer)); }

// The root key by its name: its value is a sign-extended 32-bit constant,
// so its digits differ between 32-bit and 64-bit builds.
std::string KeyName(std::uintptr_t key) {
    return key == reinterpret_cast<std::uintptr_t>(HKEY_LOCAL_MACHINE) ? "HKEY_LOCAL_MACHINE" : Hex(key);
}

bool SameKeyPath(const char* a, const char* b) {
    // Registry paths compare without regard to case.
    if (a == nullptr || b == nullptr) {
        return false;
    }
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    // The loop stops at the first end of either text, so this holds only when both ended together;
    // a path that is merely the start of the other does not match.
    return *a == *b;
}

// Copies a text into an array that is already zero: with its terminator
// when `fillsArray` is false, otherwise filling the whole array, with no
// terminator when the text is that long.
template <std::size_t Width>
void CopyIntoZeroed(char (&field)[Width], const std::string& text, bool fillsArray) {
    // A text that is too long is cut. An array of 16 takes at most 15 characters when fillsArray
    // is false, and the zero already in its last place ends the text; with fillsArray true it
    // takes 16.
    std::memcpy(field, text.data(), std::min(text.size(), fillsArray ? Width : Width - 1));
}

// The classic inet_addr parser: one to four parts, each decimal, octal
// (leading 0) or hexadecimal (leading 0x); the last part fills the bytes
// that remain.
std::optional<std::uint32_t> ParseDotted(const char* text) {
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    std::uint32_t parts[4] = {};
    int count = 0;
    const char* p = text;
    while (true) {
        // Refuses a fifth part, and a part that does not begin with a digit. The latter covers a
        // trailing dot, as in "1.2.", where the terminator stands in place of the digit.
        if (count == 4 || !std::isdigit(static_cast<unsigned char>(*p))) {
            return std::nullopt;
        }
        int base = 10;
        // A single 0 is read as octal, which still gives zero. Only the 0x prefix is skipped; the
        // octal 0 stays and counts as a digit.
        if (*p == '0') {
            base = (p[1] == 'x' || p[1] == 'X') ? 16 : 8;
            if (base == 16) {
                p += 2;
            }
        }
        // Held in 64 bits so that one more digit cannot wrap before the range check: the value is
        // at most 0xFFFFFFFF when it is multiplied by 16 at most.
        std::uint64_t value = 0;
        const char* start = p;
        // Scans hexadecimal digits whatever the base, and lets the check against the base refuse
        // the wrong ones: "08" fails because 8 is not an octal digit, "12a" because 10 is not a
        // decimal one.
        while (std::isxdigit(static_cast<unsigned char>(*p))) {
            const int digit = std::isdigit(static_cast<unsigned char>(*p))
                                  ? *p - '0'
                                  : std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10;
            if (digit >= base) {
                return std::nullopt;
            }
            value = value * base + digit;
            if (value > 0xFFFFFFFFu) {
                return std::nullopt;
            }
            ++p;
        }
        // Catches "0x" with no digit behind it. The other bases have at least the digit checked at
        // the top of the loop.
        if (p == start && base != 8) {
            return std::nullopt;
        }
        parts[count++] = static_cast<std::uint32_t>(value);
        if (*p == '.') {
            ++p;
            continue;
        }
        if (*p != '\0') {
            return std::nullopt;
        }
        break;
    }
    std::uint32_t host = 0;
    switch (count) {
    case 1:
        host = parts[0];
        break;
    case 2:
        if (parts[0] > 0xFF || parts[1] > 0xFFFFFF)
            return std::nullopt;
        host = parts[0] << 24 | parts[1];
        break;
    case 3:
        if (parts[0] > 0xFF || parts[1] > 0xFF || parts[2] > 0xFFFF)
            return std::nullopt;
        host = parts[0] << 24 | parts[1] << 16 | parts[2];
        break;
    default:
        if (parts[0] > 0xFF || parts[1] > 0xFF || parts[2] > 0xFF || parts[3] > 0xFF)
            return std::nullopt;
        host = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
        break;
    }
    return host;
}

// An address in network byte order as the bytes of an in_addr.
ULONG NetworkOrder(std::uint32_t host) {
    const BYTE bytes[4] = {static_cast<BYTE>(host >> 24), static_cast<BYTE>(host >> 16), static_cast<BYTE>(host >> 8),
                           static_cast<BYTE>(host)};
    ULONG address = 0;
    std::memcpy(&address, bytes, sizeof(address));
    return address;
}

// The drive a device path names: the physical-drive prefix and the number
// exactly as "%ld" prints it (no sign but a minus, no leading zeros).
std::optional<std::int32_t> DriveNumberOf(const char* path) {
    static constexpr char kPrefix[] = "\\\\.\\PHYSICALDRIVE";
    if (path == nullptr || std::strncmp(path, kPrefix, sizeof(kPrefix) - 1) != 0) {
        return std::nullopt;
    }
    const char* digits = path + sizeof(kPrefix) - 1;
    const bool negative = *digits == '-';
    digits += negative ? 1 : 0;
    const std::size_t length = std::strlen(digits);
    // Ten digits are enough for a 32-bit number, and the limit keeps the sum below well inside 64
    // bits. "7" and "-1" pass; "07", "-0" and a bare prefix are refused.
    if (length == 0 || length > 10 || std::strspn(digits, "0123456789") != length ||
        (digits[0] == '0' && (length > 1 || negative))) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char* d = digits; *d != '\0'; ++d) {
        value = value * 10 + (*d - '0');
    }
    value = negative ? -value : value;
    // Checked after the sign is applied, because the two ends differ: -2147483648 is accepted
    // while 2147483648 is not.
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

template <typename Pointer>
std::uintptr_t Address(Pointer* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

const char* NameOf(Operation operation) {
    // Indexed by the value of the Operation, so the order here must follow the enum. The assertion
    // below checks the number of names, not their order, and a swapped pair would still compile.
    static constexpr const char* kNames[] = {
        "CreateFileA",   "CloseHandle",          "DeviceIoControl",  "GetAdaptersInfo",  "GlobalAlloc",
        "GlobalFree",    "RegOpenKeyA",          "RegOpenKeyExA",    "RegQueryValueExA", "RegCloseKey",
        "GetSystemInfo", "GlobalMemoryStatusEx", "GetComputerNameA", "GetUserNameA",     "WSAStartup",
        "WSACleanup",    "gethostbyname",        "inet_addr",        "inet_ntoa",
    };
    static_assert(std::size(kNames) == static_cast<std::size_t>(Operation::inet_ntoa) + 1);
    return kNames[static_cast<std::size_t>(operation)];
}

// The operations that give back what a call holds. They run from the
// owners' destructors, which must not throw, and a release that fails
// leaves nothing to retry; so they never throw.
bool Releases(Operation operation) {
    return operation == Operation::CloseHandle || operation == Operation::GlobalFree ||
           operation == Operation::RegCloseKey || operation == Operation::WSACleanup;
}

std::string Decimal(std::uintptr_t value) { return std::to_string(value); }

std::string Arguments(const LoggedCall& call, const std::string& text) {
    const std::string quoted = call.textGiven ? "\"" + text + "\"" : "null";
    const auto& v = call.values;
    switch (call.operation) {
    case Operation::CreateFileA:
        return quoted + " access=" + Hex(v[0]) + " share=" + Hex(v[1]) + " security=" + Hex(v[2]) +
               " disposition=" + Decimal(v[3]) + " flags=" + Hex(v[4]) + " template=" + Hex(v[5]);
    case Operation::CloseHandle:
    case Operation::RegCloseKey:
    case Operation::WSAStartup:
        return Hex(v[0]);
    case Operation::DeviceIoControl:
        return Hex(v[0]) + " code=" + Hex(v[1]) + " in=" + Decimal(v[2]) + " out=" + Decimal(v[3]);
    case Operation::GetAdaptersInfo:
        return Hex(v[0]) + " size=" + (v[1] != 0 ? Decimal(v[2]) : "null");
    case Operation::GlobalAlloc:
        return "flags=" + Hex(v[0]) + " bytes=" + Decimal(v[1]);
    case Operation::GlobalFree:
        return v[0] == 0 ? "null" : "block";
    case Operation::RegOpenKeyA:
        return KeyName(v[0]) + " " + quoted;
    case Operation::RegOpenKeyExA:
        return KeyName(v[0]) + " " + quoted + " options=" + Decimal(v[1]) + " access=" + Hex(v[2]);
    case Operation::RegQueryValueExA:
        return Hex(v[0]) + " " + quoted + " size=" + (v[1] != 0 ? Decimal(v[2]) : "null") +
               (v[3] != 0 ? " type-slot" : " no-type-slot");
    case Operation::GlobalMemoryStatusEx:
        return "length=" + Decimal(v[0]);
    case Operation::GetComputerNameA:
    case Operation::GetUserNameA:
        return "size=" + Decimal(v[0]);
    case Operation::gethostbyname:
    case Operation::inet_addr:
        return quoted;
    case Operation::inet_ntoa:
        return text;
    case Operation::GetSystemInfo:
    case Operation::WSACleanup:
        break;
    }
    return "";
}

}  // namespace

// Stores two characters a word, the first in the high byte, and pads with spaces. "ABC" in words
// 10 and 11 puts B in byte 20, A in byte 21, a space in byte 22 and C in byte 23. Text beyond
// lastWord is dropped, and the block must reach byte 2 * lastWord + 1.
void PutAtaString(IdentifyBlock& block, int firstWord, int lastWord, const std::string& text) {
    std::size_t k = 0;
    for (int w = firstWord; w <= lastWord; ++w) {
        const char first = k < text.size() ? text[k] : ' ';
        const char second = k + 1 < text.size() ? text[k + 1] : ' ';
        k += 2;
        // Word w is stored little-endian at bytes 2w (low) and 2w + 1 (high).
        block[2 * w] = static_cast<std::uint8_t>(second);
        block[2 * w + 1] = static_cast<std::uint8_t>(first);
    }
}

// The serial takes words 10 to 19, 20 characters, and the model words 27 to 46, 40 characters. The
// words outside these two runs stay zero.
IdentifyBlock IdentifyWith(const std::string& serial, const std::string& model) {
    IdentifyBlock block{};
    PutAtaString(block, 10, 19, serial);
    PutAtaString(block, 27, 46, model);
    return block;
}

RegistryValue StringValue(const std::string& text) {
    RegistryValue value{REG_SZ, std::vector<BYTE>(text.begin(), text.end())};
    // The terminator counts as part of the data, as it does in the registry: "AB" is stored as
    // three bytes.
    value.bytes.push_back(0);
    return value;
}

RegistryValue DwordValue(DWORD number) {
    RegistryValue value{REG_DWORD, std::vector<BYTE>(sizeof(number))};
    std::memcpy(value.bytes.data(), &number, sizeof(number));
    return value;
}

// Takes the bytes as given and adds no terminator, so a test can store a string value without one,
// or a type that does not suit its bytes.
RegistryValue RawValue(DWORD type, const std::string& bytes) {
    return RegistryValue{type, std::vector<BYTE>(bytes.begin(), bytes.end())};
}

ScriptedSystem::ScriptedSystem(Machine machine) : ScriptedSystem(std::make_shared<const Machine>(std::move(machine))) {}

// machine_ is set from *shared_, so shared_ must be declared before it in the class, and the
// pointer passed in must not be null.
ScriptedSystem::ScriptedSystem(SharedMachine machine) : shared_(std::move(machine)), machine_(*shared_) {}

// Cuts the call's own text out of the shared callTexts_. A call without text has length 0 and is
// told apart by textGiven.
Call ScriptedSystem::Describe(const LoggedCall& call) const {
    return Call{NameOf(call.operation), Arguments(call, callTexts_.substr(call.textAt, call.textLength))};
}

// Collects the lines, frees the leftover blocks and only then reports, so the memory is already
// returned if the reporter ends the process. Resources of every thread are covered, not just those
// of the destroying one.
ScriptedSystem::~ScriptedSystem() {
    const std::vector<std::string> lines = held();
    for (auto& [block, info] : blocks_) {
        std::free(block);
    }
    for (const std::string& line : lines) {
        ReportDoubleFailure("still held after the call: " + line);
    }
}

std::vector<Call> ScriptedSystem::calls() const {
    const std::lock_guard lock(mutex_);
    std::vector<Call> text;
    text.reserve(calls_.size());
    for (const LoggedCall& call : calls_) {
        text.push_back(Describe(call));
    }
    return text;
}

std::vector<std::string> ScriptedSystem::operations() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const LoggedCall& call : calls_) {
        names.emplace_back(NameOf(call.operation));
    }
    return names;
}

// Matches on the printed name, so a misspelt operation gives an empty list and not an error.
std::vector<std::string> ScriptedSystem::callsOf(const std::string& operation) const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> arguments;
    for (const LoggedCall& call : calls_) {
        if (operation == NameOf(call.operation)) {
            arguments.push_back(Describe(call).arguments);
        }
    }
    return arguments;
}

bool ScriptedSystem::threw() const {
    const std::lock_guard lock(mutex_);
    return threw_;
}

std::vector<std::string> ScriptedSystem::held() const {
    const std::lock_guard lock(mutex_);
    return HeldLines(std::nullopt);
}

std::vector<std::string> ScriptedSystem::heldByThisThread() const {
    const std::lock_guard lock(mutex_);
    return HeldLines(std::this_thread::get_id());
}

// Takes no lock of its own: held and heldByThisThread lock mutex_ first. An empty owner means
// resources of all threads.
std::vector<std::string> ScriptedSystem::HeldLines(const std::optional<std::thread::id>& owner) const {
    const auto counts = [&](std::thread::id holder) { return !owner || *owner == holder; };
    std::vector<std::string> lines;
    for (const auto& [handle, drive] : openDrives_) {
        if (counts(drive.owner)) {
            lines.push_back("handle " + Hex(handle) + " of drive " + std::to_string(drive.number));
        }
    }
    for (const auto& [key, holder] : openKeys_) {
        if (counts(holder.owner)) {
            lines.push_back("registry key " + Hex(key));
        }
    }
    for (const auto& [block, info] : blocks_) {
        if (counts(info.owner)) {
            lines.push_back("heap block of " + std::to_string(info.bytes) + " bytes");
        }
    }
    for (const auto& [holder, startups] : socketStartups_) {
        // The zero check matters because a thread keeps its entry after its last cleanup, and
        // because WSACleanup and gethostbyname create an entry just by looking.
        if (counts(holder) && startups > 0) {
            lines.push_back(std::to_string(startups) + " socket start-up(s)");
        }
    }
    return lines;
}

void ScriptedSystem::Record(Operation operation, std::initializer_list<std::uintptr_t> values) {
    Record(operation, nullptr, values);
}

// Called with mutex_ held, before a call changes what is held, so an injected fault leaves no
// resource behind. The values must fit in call.values; CreateFileA passes six, the most of the
// calls here.
void ScriptedSystem::Record(Operation operation, const char* text, std::initializer_list<std::uintptr_t> values) {
    if (calls_.empty()) {
        // Most exports make fewer log entries than this: one allocation
        // each for the log and its texts, not a growth every few calls.
        calls_.reserve(16);
        callTexts_.reserve(256);
    }
    LoggedCall& call = calls_.emplace_back();
    call.operation = operation;
    std::copy(values.begin(), values.end(), call.values.begin());
    call.textGiven = text != nullptr;
    if (text != nullptr) {
        // Stored as an offset because a pointer would dangle when callTexts_ grows. The text is
        // copied, so the caller may change or free its own afterwards.
        call.textAt = static_cast<std::uint32_t>(callTexts_.size());
        callTexts_.append(text);
        call.textLength = static_cast<std::uint32_t>(callTexts_.size() - call.textAt);
    }
    // Thrown once the call is logged, so the log shows where the call broke.
    if (machine_.throwingCall && *machine_.throwingCall == calls_.size() && !Releases(operation)) {
        threw_ = true;
        throw InjectedFault{};
    }
}

void ScriptedSystem::Misuse(const std::string& what) { ReportDoubleFailure("system misused: " + what); }

// Reports the misuse itself, so callers just return their failure code. They do so before erasing
// anything: the resource stays with its owner, and shows up again at destruction if the owner does
// not release it.
bool ScriptedSystem::HeldByAnotherThread(std::thread::id owner, const std::string& what) {
    if (owner == std::this_thread::get_id()) {
        return false;
    }
    Misuse(what + " that another thread holds");
    return true;
}

HANDLE ScriptedSystem::CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                                   DWORD flagsAndAttributes, HANDLE templateFile) {
    const std::lock_guard lock(mutex_);
    Record(Operation::CreateFileA, fileName,
           {desiredAccess, shareMode, Address(securityAttributes), creationDisposition, flagsAndAttributes,
            Address(templateFile)});
    const std::optional<std::int32_t> number = DriveNumberOf(fileName);
    // A path that names no drive and a number that is not on the machine both end at end(), so
    // they fail in the same way as a drive that refuses to open.
    const auto drive = number ? machine_.drives.find(*number) : machine_.drives.end();
    if (drive == machine_.drives.end() || !drive->second.opens) {
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(nextHandle_);
    // Handles are never reused, so a second close or a use after closing is found as a handle not
    // held, even when other drives were opened in between.
    nextHandle_ += 4;
    openDrives_[handle] = HeldDrive{*number, std::this_thread::get_id()};
    return handle;
}

BOOL ScriptedSystem::CloseHandle(HANDLE handle) {
    const std::lock_guard lock(mutex_);
    Record(Operation::CloseHandle, {Address(handle)});
    const auto open = openDrives_.find(handle);
    if (open == openDrives_.end()) {
        Misuse("CloseHandle of a handle not held: " + Hex(handle));
        return FALSE;
    }
    if (HeldByAnotherThread(open->second.owner, "CloseHandle of a handle")) {
        return FALSE;
    }
    openDrives_.erase(open);
    return TRUE;
}

BOOL ScriptedSystem::DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize,
                                     LPVOID outBuffer, DWORD outBufferSize, LPDWORD bytesReturned,
                                     LPOVERLAPPED overlapped) {
    const std::lock_guard lock(mutex_);
    Record(Operation::DeviceIoControl, {Address(device), ioControlCode, inBufferSize, outBufferSize});
    // The request is kept before the handle is checked, so a refused call can be inspected too.
    // input is a copy of inBufferSize bytes; inputLength is stored beside it because a null buffer
    // leaves input empty whatever size was stated.
    IoControl control;
    control.code = ioControlCode;
    if (inBuffer != nullptr) {
        const auto* bytes = static_cast<const BYTE*>(inBuffer);
        control.input.assign(bytes, bytes + inBufferSize);
    }
    control.inputLength = inBufferSize;
    control.outputLength = outBufferSize;
    control.outputGiven = outBuffer != nullptr;
    control.bytesReturnedGiven = bytesReturned != nullptr;
    control.overlapped = overlapped != nullptr;
    if (ioControls_.empty()) {
        ioControls_.reserve(4);
    }
    ioControls_.push_back(std::move(control));

    const auto open = openDrives_.find(device);
    if (open == openDrives_.end()) {
        Misuse("DeviceIoControl on a handle not held: " + Hex(device));
        return FALSE;
    }
    if (HeldByAnotherThread(open->second.owner, "DeviceIoControl on a handle")) {
        return FALSE;
    }
    // Follows the platform's rule that a call without an OVERLAPPED must supply somewhere to put
    // the byte count.
    if (bytesReturned == nullptr && overlapped == nullptr) {
        Misuse("DeviceIoControl without overlap needs a byte count");
        return FALSE;
    }
    // The lookup succeeds for an open handle, because CreateFileA stores a number only after
    // finding it in machine_.drives.
    const ScriptedDrive& drive = machine_.drives.at(open->second.number);
    switch (ioControlCode) {
    case SMART_GET_VERSION:
        return AnswerVersionQuery(drive, outBuffer, outBufferSize, bytesReturned);
    case SMART_RCV_DRIVE_DATA:
        return AnswerIdentify(drive, inBufferSize, outBuffer, outBufferSize, bytesReturned);
    default:
        return FALSE;
    }
}

// On failure neither the buffer nor the count is touched, so the caller keeps what it had there.
BOOL ScriptedSystem::AnswerVersionQuery(const ScriptedDrive& drive, LPVOID out, DWORD outSize, LPDWORD returned) {
    if (drive.versionQueryFails || out == nullptr || outSize < sizeof(GETVERSIONINPARAMS)) {
        return FALSE;
    }
    GETVERSIONINPARAMS version;
    // Clears the reserved fields as well, so the answer holds no stack leftovers when it is copied
    // out whole.
    std::memset(&version, 0, sizeof(version));
    version.bVersion = 1;
    version.bRevision = 1;
    version.bIDEDeviceMap = drive.deviceMap;
    version.fCapabilities = 0x7;  // ATA identify, ATAPI identify, SMART commands
    std::memcpy(out, &version, sizeof(version));
    *returned = sizeof(version);
    return TRUE;
}

BOOL ScriptedSystem::AnswerIdentify(const ScriptedDrive& drive, DWORD inSize, LPVOID out, DWORD outSize,
                                    LPDWORD returned) {
    // The input structure also ends in a one-byte data array, so a request without that byte is
    // still accepted.
    if (drive.identifyFails || inSize < sizeof(SENDCMDINPARAMS) - 1 || out == nullptr ||
        outSize < kIdentifyAnswerBytes) {
        return FALSE;
    }
    auto* bytes = static_cast<BYTE*>(out);
    std::memset(bytes, 0, kIdentifyAnswerBytes);
    const DWORD dataSize = 512;
    std::memcpy(bytes, &dataSize, sizeof(dataSize));  // cBufferSize
    // The errors travel inside the answer while the call itself returns TRUE. A caller has to look
    // at these two bytes as well as at the return value.
    bytes[offsetof(SENDCMDOUTPARAMS, DriverStatus) + offsetof(DRIVERSTATUS, bDriverError)] = drive.identifyDriverError;
    bytes[offsetof(SENDCMDOUTPARAMS, DriverStatus) + offsetof(DRIVERSTATUS, bIDEError)] = drive.identifyAtaError;
    // The data begins where the one-byte array stands, directly behind the header. It is written
    // in full even when identifyBytesReturned makes the call state another length.
    std::memcpy(bytes + sizeof(SENDCMDOUTPARAMS) - 1, drive.identify.data(), drive.identify.size());
    *returned = drive.identifyBytesReturned.value_or(static_cast<DWORD>(kIdentifyAnswerBytes));
    return TRUE;
}

// The pointer must be the start of a block from GlobalAlloc; an address inside one, or a stack
// buffer, is not found. A block of another thread counts as not held and is reported on the way.
bool ScriptedSystem::IsHeldBlockOfAtLeast(const void* block, std::size_t bytes) {
    const auto found = blocks_.find(const_cast<void*>(block));
    return found != blocks_.end() && found->second.bytes >= bytes &&
           !HeldByAnotherThread(found->second.owner, "a heap block");
}

// The adapter at place i of a list that may have grown by one.
const ScriptedAdapter& ScriptedSystem::AdapterAt(std::size_t i) const {
    // Static, because the function returns a reference that has to stay valid after it returns.
    static const ScriptedAdapter kGrown = [] {
        ScriptedAdapter grown;
        grown.name = "grown";
        grown.description = "an adapter that appeared";
        return grown;
    }();
    return i < machine_.adapters.size() ? machine_.adapters[i] : kGrown;
}

std::size_t ScriptedSystem::FurtherEntriesOf(std::size_t count) const {
    std::size_t further = 0;
    // The list of further entries may be shorter than the adapter list or reach beyond count,
    // hence the smaller of the two. One adapter with one more address and two more gateways needs
    // three spare entries.
    for (std::size_t i = 0; i < std::min(count, machine_.furtherEntries.size()); ++i) {
        further += machine_.furtherEntries[i].addresses.size() + machine_.furtherEntries[i].gateways.size();
    }
    return further;
}

// Copies one listed address into a list entry and returns the entry.
IP_ADDR_STRING& ScriptedSystem::WriteListed(IP_ADDR_STRING& entry, const ListedAddress& listed) const {
    // The caller's block may hold leftovers. Clearing the entry ends the copied texts and sets
    // Next to null, so this entry closes its list until another is chained behind it.
    std::memset(&entry, 0, sizeof(entry));
    CopyIntoZeroed(entry.IpAddress.String, listed.address, machine_.adapterTextsFillArrays);
    CopyIntoZeroed(entry.IpMask.String, listed.mask, machine_.adapterTextsFillArrays);
    return entry;
}

// Chains further entries behind a list's first one, taking them from the
// spare entries at the end of the block.
void ScriptedSystem::ChainFurther(IP_ADDR_STRING& first, const std::vector<ListedAddress>& further,
                                  IP_ADDR_STRING*& spare) const {
    IP_ADDR_STRING* last = &first;
    for (const ListedAddress& listed : further) {
        // spare is a reference, so the place reached carries over to the next list and the next
        // adapter and no entry is handed out twice.
        last->Next = &WriteListed(*spare++, listed);
        last = last->Next;
    }
}

void ScriptedSystem::WriteAdapterChain(IP_ADAPTER_INFO* entries, std::size_t count) const {
    // The spare entries start right behind the last adapter. GetAdaptersInfo sizes the block for
    // exactly this layout, so the two calculations must change together.
    auto* spare = reinterpret_cast<IP_ADDR_STRING*>(entries + count);
    for (std::size_t i = 0; i < count; ++i) {
        const ScriptedAdapter& adapter = AdapterAt(i);
        IP_ADAPTER_INFO& entry = entries[i];
        // Has to come before the copies, which rely on a zeroed array for their terminators, and
        // it also clears the Next pointers of the lists inside the entry.
        std::memset(&entry, 0, sizeof(entry));
        entry.Next = i + 1 < count ? &entries[i + 1] : nullptr;
        entry.ComboIndex = static_cast<DWORD>(i + 1);
        entry.Index = static_cast<DWORD>(i + 1);
        const bool fills = machine_.adapterTextsFillArrays;
        CopyIntoZeroed(entry.AdapterName, adapter.name, fills);
        CopyIntoZeroed(entry.Description, adapter.description, fills);
        // The length is cut to the size of the array first, and the copy then uses the cut length,
        // so a scripted address that is too long cannot run over the fields behind it.
        entry.AddressLength = static_cast<UINT>(std::min<std::size_t>(adapter.address.size(), sizeof(entry.Address)));
        std::copy_n(adapter.address.begin(), entry.AddressLength, entry.Address);
        entry.Type = adapter.type;
        CopyIntoZeroed(entry.IpAddressList.IpAddress.String, adapter.ipAddress, fills);
        CopyIntoZeroed(entry.IpAddressList.IpMask.String, adapter.ipMask, fills);
        CopyIntoZeroed(entry.GatewayList.IpAddress.String, adapter.gateway, fills);
        // The mask always keeps its terminator: its 15 characters fit the platform's 16-byte
        // array, so filling the array makes no difference here.
        CopyIntoZeroed(entry.GatewayList.IpMask.String, kHostMask, false);
        if (i < machine_.furtherEntries.size()) {
            ChainFurther(entry.IpAddressList, machine_.furtherEntries[i].addresses, spare);
            ChainFurther(entry.GatewayList, machine_.furtherEntries[i].gateways, spare);
        }
    }
}

ULONG ScriptedSystem::GetAdaptersInfo(PIP_ADAPTER_INFO adapterInfo, PULONG sizePointer) {
    const std::lock_guard lock(mutex_);
    Record(Operation::GetAdaptersInfo, {Address(adapterInfo), Address(sizePointer), sizePointer ? *sizePointer : 0u});
    if (sizePointer == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // The two errors are separate so that a test can let the size query pass and fail the read
    // that follows.
    if (adapterInfo == nullptr && machine_.adapterSizeQueryError) {
        return *machine_.adapterSizeQueryError;
    }
    if (adapterInfo != nullptr && machine_.adapterReadError) {
        return *machine_.adapterReadError;
    }
    // The counter moves only when growth is scripted and the call got past the errors above. With
    // two adapters, the first call asks for room for two and later calls for three, so a buffer
    // sized by the first answer is then too small.
    const bool grown = machine_.adapterListGrows && adapterListReads_++ > 0;
    const std::size_t count = machine_.adapters.size() + (grown ? 1 : 0);
    if (count == 0) {
        return ERROR_NO_DATA;
    }
    const std::size_t needed = count * sizeof(IP_ADAPTER_INFO) + FurtherEntriesOf(count) * sizeof(IP_ADDR_STRING);
    // Both a size query and a short buffer get the needed size back, so the caller can allocate
    // and ask again. Nothing is written to the buffer.
    if (adapterInfo == nullptr || *sizePointer < needed) {
        *sizePointer = static_cast<ULONG>(needed);
        return ERROR_BUFFER_OVERFLOW;
    }
    // Compares the size the caller stated with the size it really allocated; stating more than the
    // block holds would otherwise let the write below run past its end.
    if (!IsHeldBlockOfAtLeast(adapterInfo, *sizePointer)) {
        Misuse("GetAdaptersInfo was given a buffer smaller than its stated size");
        return ERROR_INVALID_PARAMETER;
    }
    WriteAdapterChain(adapterInfo, count);
    return ERROR_SUCCESS;
}

HGLOBAL ScriptedSystem::GlobalAlloc(UINT flags, SIZE_T bytes) {
    const std::lock_guard lock(mutex_);
    Record(Operation::GlobalAlloc, {flags, bytes});
    if (machine_.allocationFails) {
        return nullptr;
    }
    // A request for zero bytes still gets one, so the result is a distinct address and not a null
    // that would read as failure. The size recorded further down stays 0.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    // A block without GMEM_ZEROINIT holds leftovers; make them visible.
    std::memset(block, (flags & GMEM_ZEROINIT) ? 0 : 0xCD, bytes == 0 ? 1 : bytes);
    blocks_[block] = HeldBlock{bytes, std::this_thread::get_id()};
    return block;
}

HGLOBAL ScriptedSystem::GlobalFree(HGLOBAL block) {
    const std::lock_guard lock(mutex_);
    Record(Operation::GlobalFree, {Address(block)});
    // Freeing null is logged but is not misuse, and null is also what success returns. The
    // failures below return the block itself, as the platform does.
    if (block == nullptr) {
        return nullptr;
    }
    const auto found = blocks_.find(block);
    if (found == blocks_.end()) {
        Misuse("GlobalFree of a block not held");
        return block;
    }
    if (HeldByAnotherThread(found->second.owner, "GlobalFree of a block")) {
        return block;
    }
    // The address lives in the map entry, so it must be freed before the entry is erased.
    std::free(found->first);
    blocks_.erase(found);
    return nullptr;
}

LONG ScriptedSystem::RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    const std::lock_guard lock(mutex_);
    Record(Operation::RegOpenKeyA, subKey, {Address(key)});
    return OpenProcessorKey(key, subKey, result, false);
}

// Shared by both open calls, which hold mutex_ and have logged already. openedEx stays with the
// key, because RegQueryValueExA may answer differently depending on how the key was opened.
LONG ScriptedSystem::OpenProcessorKey(HKEY key, LPCSTR subKey, PHKEY result, bool openedEx) {
    if (key != HKEY_LOCAL_MACHINE || !SameKeyPath(subKey, kProcessorKeyPath) || !machine_.processorKeyExists) {
        return ERROR_FILE_NOT_FOUND;
    }
    const HKEY opened = reinterpret_cast<HKEY>(nextKey_);
    // A new number for each open, so opening the same path twice gives two keys that must both be
    // closed.
    nextKey_ += 4;
    openKeys_[opened] = HeldKey{std::this_thread::get_id(), openedEx};
    *result = opened;
    return ERROR_SUCCESS;
}

LONG ScriptedSystem::RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
    const std::lock_guard lock(mutex_);
    Record(Operation::RegOpenKeyExA, subKey, {Address(key), options, desired});
    // Affects this call alone; RegOpenKeyA can still succeed on the same machine, which lets a
    // test drive a fallback from one to the other.
    if (machine_.processorKeyOpenExFails) {
        return ERROR_ACCESS_DENIED;
    }
    return OpenProcessorKey(key, subKey, result, true);
}

LONG ScriptedSystem::RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                      LPDWORD dataSize) {
    const std::lock_guard lock(mutex_);
    Record(Operation::RegQueryValueExA, valueName,
           {Address(key), Address(dataSize), dataSize ? *dataSize : 0u, Address(type)});
    const auto open = openKeys_.find(key);
    if (open == openKeys_.end()) {
        Misuse("RegQueryValueExA on a key not held");
        return ERROR_INVALID_HANDLE;
    }
    if (HeldByAnotherThread(open->second.owner, "RegQueryValueExA on a key")) {
        return ERROR_INVALID_HANDLE;
    }
    if (reserved != nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // A null name is looked up as the empty one. Scripted errors are tested first and win over a
    // value stored under the same name.
    const auto failing = machine_.processorValueErrors.find(valueName == nullptr ? "" : valueName);
    if (failing != machine_.processorValueErrors.end()) {
        return failing->second;
    }
    // The second set of values is used only when the key came from RegOpenKeyExA and the machine
    // has such a set; otherwise both kinds of key read the same values.
    const auto& values = open->second.openedEx && machine_.processorValuesOpenedEx ? *machine_.processorValuesOpenedEx
                                                                                   : machine_.processorValues;
    const auto found = values.find(valueName == nullptr ? "" : valueName);
    if (found == values.end()) {
        return ERROR_FILE_NOT_FOUND;
    }
    const RegistryValue& value = found->second;
    if (data != nullptr && dataSize == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // Written before the size is checked, so the type is known to the caller after a size query
    // and after ERROR_MORE_DATA too.
    if (type != nullptr) {
        *type = value.type;
    }
    const DWORD size = static_cast<DWORD>(value.bytes.size());
    // Without a buffer the call is a size query: it stores the size if there is a place for it and
    // succeeds.
    if (data == nullptr) {
        if (dataSize != nullptr) {
            *dataSize = size;
        }
        return ERROR_SUCCESS;
    }
    // The caller learns the size it needs, and the buffer is left as it was. A value of 3 bytes
    // with room for 2 sets the size to 3.
    if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    // Copies exactly the stored bytes. A string scripted without a terminator arrives without one,
    // and the caller must end it itself.
    std::copy(value.bytes.begin(), value.bytes.end(), data);
    *dataSize = size;
    return ERROR_SUCCESS;
}

LONG ScriptedSystem::RegCloseKey(HKEY key) {
    const std::lock_guard lock(mutex_);
    Record(Operation::RegCloseKey, {Address(key)});
    const auto open = openKeys_.find(key);
    if (open == openKeys_.end()) {
        Misuse("RegCloseKey of a key not held");
        return ERROR_INVALID_HANDLE;
    }
    if (HeldByAnotherThread(open->second.owner, "RegCloseKey of a key")) {
        return ERROR_INVALID_HANDLE;
    }
    openKeys_.erase(open);
    return ERROR_SUCCESS;
}

void ScriptedSystem::GetSystemInfo(LPSYSTEM_INFO info) {
    const std::lock_guard lock(mutex_);
    Record(Operation::GetSystemInfo);
    const SYSTEM_INFO zero{};
    // Three fields are filled below and the rest stay as passed, so leftovers in them would look
    // like data about the machine. The misuse is reported, but the call still answers.
    if (std::memcmp(info, &zero, sizeof(zero)) != 0) {
        Misuse("GetSystemInfo was given a SYSTEM_INFO that is not zero-filled");
    }
    info->dwPageSize = 4096;
    info->dwNumberOfProcessors = machine_.processors;
    info->dwAllocationGranularity = 65536;
}

BOOL ScriptedSystem::GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
    const std::lock_guard lock(mutex_);
    Record(Operation::GlobalMemoryStatusEx, {status->dwLength});
    // The caller has to set dwLength first, as the platform uses it to recognise the structure. On
    // failure the other fields stay untouched.
    if (status->dwLength != sizeof(MEMORYSTATUSEX) || machine_.memoryStatusFails) {
        return FALSE;
    }
    status->ullTotalPhys = machine_.totalPhys;
    status->ullAvailPhys = machine_.availPhys;
    // The load is the used share in percent: 8 units in total with 2 available gives 100 - 200 / 8
    // = 75. A machine with no memory is answered with 0 to avoid dividing by zero.
    status->dwMemoryLoad =
        machine_.totalPhys == 0 ? 0 : static_cast<DWORD>(100 - (machine_.availPhys * 100) / machine_.totalPhys);
    return TRUE;
}

// A failed name call leaves the buffer as it was, so only a buffer zeroed
// beforehand reads as the empty name afterwards.
void ScriptedSystem::ExpectZeroedNameBuffer(const char* operation, const char* buffer, DWORD size) {
    // Reads size bytes, so the stated size must not exceed the real buffer. It runs before the
    // name is written, while the buffer is still as the caller prepared it.
    if (std::any_of(buffer, buffer + size, [](char c) { return c != '\0'; })) {
        Misuse(std::string(operation) + " was given a buffer that is not zero-filled");
    }
}

BOOL ScriptedSystem::GetComputerNameA(LPSTR buffer, LPDWORD size) {
    const std::lock_guard lock(mutex_);
    Record(Operation::GetComputerNameA, {*size});
    ExpectZeroedNameBuffer("GetComputerNameA", buffer, *size);
    if (!machine_.computerName) {
        return FALSE;
    }
    const std::string& name = *machine_.computerName;
    // Room for the terminator is required. "PC" needs a size of 3: with 2 the call fails and sets
    // the size to 3, with 3 it succeeds and sets it to 2.
    if (name.size() + 1 > *size) {
        *size = static_cast<DWORD>(name.size() + 1);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());  // without the terminator
    return TRUE;
}

BOOL ScriptedSystem::GetUserNameA(LPSTR buffer, LPDWORD size) {
    const std::lock_guard lock(mutex_);
    Record(Operation::GetUserNameA, {*size});
    ExpectZeroedNameBuffer("GetUserNameA", buffer, *size);
    if (!machine_.userName) {
        return FALSE;
    }
    const std::string& name = *machine_.userName;
    // Needs the same room as GetComputerNameA but counts differently on success: "PC" sets the
    // size to 3 here, not 2, because the terminator is included.
    if (name.size() + 1 > *size) {
        *size = static_cast<DWORD>(name.size() + 1);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size() + 1);  // with the terminator
    return TRUE;
}

int ScriptedSystem::WSAStartup(WORD versionRequested, LPWSADATA data) {
    const std::lock_guard lock(mutex_);
    Record(Operation::WSAStartup, {versionRequested});
    // A refused start-up is not counted, so no WSACleanup is owed for it, and one made anyway is
    // reported unless an earlier start-up is open.
    if (machine_.socketStartupFails) {
        return WSASYSNOTREADY;
    }
    std::memset(data, 0, sizeof(*data));
    data->wVersion = versionRequested;
    data->wHighVersion = MAKEWORD(2, 2);
    // Counted by thread, so the start-up of one test thread cannot hide that another forgot its
    // own.
    ++socketStartups_[std::this_thread::get_id()];
    return 0;
}

int ScriptedSystem::WSACleanup() {
    const std::lock_guard lock(mutex_);
    Record(Operation::WSACleanup);
    // A thread seen for the first time gets a count of 0 here and falls into the misuse branch, so
    // the count never goes below zero.
    int& startups = socketStartups_[std::this_thread::get_id()];
    if (startups == 0) {
        Misuse("WSACleanup without a start-up on this thread");
        return SOCKET_ERROR;
    }
    --startups;
    return 0;
}

hostent* ScriptedSystem::gethostbyname(const char* name) {
    const std::lock_guard lock(mutex_);
    Record(Operation::gethostbyname, name);
    if (socketStartups_[std::this_thread::get_id()] == 0) {
        Misuse("gethostbyname before the socket library started on this thread");
        return nullptr;
    }
    const auto found = machine_.resolver.find(name == nullptr ? "" : name);
    if (found == machine_.resolver.end()) {
        return nullptr;
    }
    // The answer belongs to the thread and is overwritten by its next lookup, as with the
    // platform's own function. The caller does not free it.
    ThreadAnswers& answers = answers_[std::this_thread::get_id()];
    answers.addresses.clear();
    for (const std::string& dotted : found->second) {
        const ULONG address = NetworkOrder(ParseDotted(dotted.c_str()).value_or(0));
        std::array<char, 4> bytes;
        std::memcpy(bytes.data(), &address, bytes.size());
        answers.addresses.push_back(bytes);
    }
    answers.addressList.clear();
    // The pointers are taken in a second pass, once addresses has stopped growing, because growth
    // could move its elements. The loop variable must be a reference; a copy would leave pointers
    // to a dead local.
    for (auto& bytes : answers.addresses) {
        answers.addressList.push_back(bytes.data());
    }
    // The null marks the end of the list for callers walking h_addr_list. A name scripted with no
    // addresses gives a list that holds just this null.
    answers.addressList.push_back(nullptr);
    answers.entry = hostent{};
    // What the logic reads of an entry; the name, aliases and family stay
    // zero.
    answers.entry.h_length = sizeof(in_addr);
    answers.entry.h_addr_list = answers.addressList.data();
    return &answers.entry;
}

ULONG ScriptedSystem::inet_addr(const char* text) {
    const std::lock_guard lock(mutex_);
    Record(Operation::inet_addr, text);
    const auto host = ParseDotted(text);
    return host ? NetworkOrder(*host) : INADDR_NONE;
}

char* ScriptedSystem::inet_ntoa(in_addr address) {
    const std::lock_guard lock(mutex_);
    const auto& b = address.S_un.S_un_b;
    // A separate field of the thread's answers, so converting an address leaves the entry returned
    // by gethostbyname intact. The next conversion on the same thread overwrites the text.
    char* dotted = answers_[std::this_thread::get_id()].dotted;
    std::snprintf(dotted, sizeof(ThreadAnswers::dotted), "%u.%u.%u.%u", b.s_b1, b.s_b2, b.s_b3, b.s_b4);
    // Logged after the formatting, unlike the other calls, because the logged text is the result.
    Record(Operation::inet_ntoa, dotted);
    return dotted;
}

}  // namespace kelvoran::testing
