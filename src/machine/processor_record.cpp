#include "machine/processor_record.h"

#include <cinttypes>
#include <cstdint>

#include "frame/owned.h"
#include "kelvoran/labels.h"

namespace kelvoran {

namespace {

// The name is queried straight into its field with the byte limit, and the
// value's type is not tested. A value stored without its terminator, or a
// failed query, must still leave a terminated field, written no further
// than the limit.
bool ReadProcessorName(System& system, HKEY key, ProcessorBuffer& buffer) {
    DWORD count = kProcessorNameLimit;
    const LONG status = system.RegQueryValueExA(key, kProcessorNameValue, nullptr, nullptr,
                                                reinterpret_cast<LPBYTE>(buffer.name), &count);
    if (status != ERROR_SUCCESS) {
        buffer.name[0] = '\0';
        return false;
    }
    if (count == 0 || count > kProcessorNameLimit || buffer.name[count - 1] != '\0') {
        buffer.name[count < kProcessorNameLimit - 1 ? count : kProcessorNameLimit - 1] = '\0';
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

}  // namespace

LONG ReadDwordValue(System& system, HKEY key, const char* name, DWORD& value) {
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

LONG ReadStringValue(System& system, HKEY key, const char* name, TextField field) {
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

void WriteProcessorSummary(TextField field, DWORD megahertz, DWORD processors) {
    const labels::SummaryRow& row = labels::SummaryRowFor(processors);
    if (!row.showsClockRate) {
        BoundedWrite(field, "%s", row.gbk);
        return;
    }
    // The clock rate prints as a signed 32-bit number on every build.
    BoundedWrite(field, "%" PRId32 "%s", static_cast<std::int32_t>(megahertz), row.gbk);
}

void GetCPUInfo(System& system, ProcessorBuffer& buffer) {
    HKEY rawA = nullptr;
    if (!Opened(system.RegOpenKeyA(HKEY_LOCAL_MACHINE, kProcessorKeyPath, &rawA))) {
        return;
    }
    DWORD megahertz = 0;
    {
        const OwnedKey keyA(system, rawA);
        if (!ReadProcessorName(system, keyA.get(), buffer)) {
            return;
        }
        HKEY rawB = nullptr;
        if (!Opened(system.RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProcessorKeyPath, 0, KEY_READ, &rawB))) {
            return;
        }
        const OwnedKey keyB(system, rawB);  // closed before keyA
        if (ReadDwordValue(system, keyB.get(), kClockValue, megahertz) != ERROR_SUCCESS ||
            ReadStringValue(system, keyB.get(), kIdentifierValue, FieldOf(buffer.identifier)) != ERROR_SUCCESS ||
            ReadStringValue(system, keyB.get(), kVendorValue, FieldOf(buffer.vendor)) != ERROR_SUCCESS) {
            return;
        }
    }
    SYSTEM_INFO info{};
    system.GetSystemInfo(&info);
    WriteProcessorSummary(FieldOf(buffer.summary), megahertz, info.dwNumberOfProcessors);
}

}  // namespace kelvoran
