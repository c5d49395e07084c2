/*
 * Both public functions run the same checks and copy, and differ only in whether the size reported
 * on success counts the terminator.
 */
#include "names/copy.h"

#include <cstring>

namespace kelvoran::linux_layer {

namespace {

enum class SizeOnSuccess { WithoutTerminator, WithTerminator };

BOOL CopyName(const std::optional<std::string>& name, LPSTR buffer, LPDWORD size, SizeOnSuccess reported) {
    // A name holding a NUL could not be told apart from a shorter one.
    if (size == nullptr || !name || name->empty() || name->find('\0') != std::string::npos) {
        // Unlike the failure for a short buffer, this one leaves *size unchanged.
        return FALSE;
    }
    const auto needed = static_cast<DWORD>(name->size() + 1);
    // A null buffer works as a size query: for "host", *size becomes 5 whatever it held.
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return FALSE;
    }
    // c_str() ends in a NUL, so these bytes include the terminator.
    std::memcpy(buffer, name->c_str(), needed);
    *size = reported == SizeOnSuccess::WithTerminator ? needed : needed - 1;
    return TRUE;
}

}  // namespace

BOOL CopyComputerName(const std::optional<std::string>& name, LPSTR buffer, LPDWORD size) {
    return CopyName(name, buffer, size, SizeOnSuccess::WithoutTerminator);
}

BOOL CopyUserName(const std::optional<std::string>& name, LPSTR buffer, LPDWORD size) {
    return CopyName(name, buffer, size, SizeOnSuccess::WithTerminator);
}

}  // namespace kelvoran::linux_layer
