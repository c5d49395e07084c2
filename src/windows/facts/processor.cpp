#include "windows/facts/processor.h"

#include <cstring>
#include <string>

#include "kelvoran/kelvoran.h"
#include "windows/api/owned.h"

namespace kelvoran::windows_layer {

namespace {

// The name is queried with the byte limit, and the value's type is not
// tested. A value stored without its terminator must still give a text no
// longer than the limit allows; a failed query gives the empty text.
bool ReadProcessorName(WindowsApi& system, HKEY key, char (&name)[kProcessorNameBytes]) {
    DWORD count = kProcessorNameBytes;
    const LONG status =
        system.RegQueryValueExA(key, kProcessorNameValue, nullptr, nullptr, reinterpret_cast<LPBYTE>(name), &count);
    if (status != ERROR_SUCCESS) {
        name[0] = '\0';
        return false;
    }
    if (count == 0 || count > kProcessorNameBytes || name[count - 1] != '\0') {
        name[count < kProcessorNameBytes - 1 ? count : kProcessorNameBytes - 1] = '\0';
    }
    return true;
}

bool IsTerminatedString(DWORD type, const char* text, DWORD count) {
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        return text[count - 1] == '\0';
    case REG_MULTI_SZ:
        // A list ends with an empty string: two NULs, or one for an empty list.
        return text[count - 1] == '\0' && (count == 1 || text[count - 2] == '\0');
    default:
        return false;
    }
}

bool Opened(LONG status) { return status == ERROR_SUCCESS; }

template <std::size_t Width>
std::string TextOf(const char (&field)[Width]) {
    return std::string(field, strnlen(field, Width));
}

// Reads a string value into a field of the record's width; the text it
// holds afterwards, the empty text after a failure, is the fact.
template <std::size_t Width>
bool ReadTextValue(WindowsApi& system, HKEY key, const char* name, std::optional<std::string>& fact) {
    char field[Width] = {};
    const bool read = ReadStringValue(system, key, name, TextField{field, Width}) == ERROR_SUCCESS;
    fact = TextOf(field);
    return read;
}

}  // namespace

LONG ReadDwordValue(WindowsApi& system, HKEY key, const char* name, DWORD& value) {
    DWORD read = 0;
    DWORD type = REG_NONE;
    DWORD count = sizeof(read);
    const LONG status = system.RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&read), &count);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if (type != REG_DWORD) {
        return ERROR_INVALID_DATA;
    }
    value = read;
    return ERROR_SUCCESS;
}

LONG ReadStringValue(WindowsApi& system, HKEY key, const char* name, TextField field) {
    DWORD type = REG_NONE;
    DWORD count = static_cast<DWORD>(field.width);
    const LONG status =
        system.RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(field.data), &count);
    if (status != ERROR_SUCCESS) {
        field.data[0] = '\0';
        return status;
    }
    if (count == 0) {
        field.data[0] = '\0';
        return ERROR_SUCCESS;
    }
    // A count beyond the field would send the checks outside it.
    if (count > field.width || !IsTerminatedString(type, field.data, count)) {
        field.data[0] = '\0';
        return ERROR_INVALID_DATA;
    }
    return ERROR_SUCCESS;
}

ProcessorFacts ReadProcessorFacts(WindowsApi& system) {
    ProcessorFacts facts;
    HKEY rawA = nullptr;
    if (!Opened(system.RegOpenKeyA(HKEY_LOCAL_MACHINE, kProcessorKeyPath, &rawA))) {
        return facts;
    }
    DWORD megahertz = 0;
    {
        const OwnedKey keyA(system, rawA);
        char name[kProcessorNameBytes] = {};
        const bool named = ReadProcessorName(system, keyA.get(), name);
        facts.name = TextOf(name);
        if (!named) {
            return facts;
        }
        HKEY rawB = nullptr;
        if (!Opened(system.RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProcessorKeyPath, 0, KEY_READ, &rawB))) {
            return facts;
        }
        const OwnedKey keyB(system, rawB);  // closed before keyA
        if (ReadDwordValue(system, keyB.get(), kClockValue, megahertz) != ERROR_SUCCESS ||
            !ReadTextValue<sizeof(ProcessorBuffer::identifier)>(system, keyB.get(), kIdentifierValue,
                                                                facts.identifier) ||
            !ReadTextValue<sizeof(ProcessorBuffer::vendor)>(system, keyB.get(), kVendorValue, facts.vendor)) {
            return facts;
        }
    }
    SYSTEM_INFO info{};
    system.GetSystemInfo(&info);
    facts.megahertz = megahertz;
    facts.logicalProcessors = info.dwNumberOfProcessors;
    return facts;
}

}  // namespace kelvoran::windows_layer
