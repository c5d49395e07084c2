/*
 * Answers registry calls for a single key from memory. Open matches the asked path against the
 * stored one, component by component, and records a new handle with the depth it reached; Query
 * and Close look that handle up again. Depth 0 is HKEY_LOCAL_MACHINE, and only a handle at the
 * key's own depth reaches the values. The loader runs before the first such handle is given out,
 * so Query never has to load.
 */
#include "processor/key.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kelvoran::linux_layer {

namespace {

// Rights that change a key or its values; a read-only key refuses them.
constexpr REGSAM kWritingRights =
    0x0002 /*KEY_SET_VALUE*/ | 0x0004 /*KEY_CREATE_SUB_KEY*/ | 0x0020 /*KEY_CREATE_LINK*/ | 0x00010000 /*DELETE*/ |
    0x00040000 /*WRITE_DAC*/ | 0x00080000 /*WRITE_OWNER*/ | 0x10000000 /*GENERIC_ALL*/ | 0x40000000 /*GENERIC_WRITE*/;

// The predefined roots (HKEY_CLASSES_ROOT to HKEY_CURRENT_CONFIG).
constexpr std::uintptr_t kFirstRoot = 0x80000000u;
constexpr std::uintptr_t kLastRoot = 0x80000005u;

// Registry names compare without regard to ASCII case.
char FoldedCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldedCase(x) == FoldedCase(y); });
}

// The first component of a backslash-separated path, and the path after it.
std::string_view FirstComponent(std::string_view path) { return path.substr(0, path.find('\\')); }
// Without the npos test, end + 1 would wrap to 0 and give the whole path back, and the loops that
// walk a path would not finish.
std::string_view AfterFirst(std::string_view path) {
    const auto end = path.find('\\');
    return end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
}

std::size_t ComponentCount(std::string_view path) {
    std::size_t count = 0;
    for (; !path.empty(); path = AfterFirst(path)) {
        ++count;
    }
    return count;
}

bool IsRoot(HKEY key) {
    const auto value = reinterpret_cast<std::uintptr_t>(key);
    return value >= kFirstRoot && value <= kLastRoot;
}

}  // namespace

// The terminator becomes part of the bytes, so Query counts it: "abc" is reported as 4 bytes. The
// name is kept as a view and must outlive the value.
KeyValue StringValue(std::string_view name, std::string text) {
    text.push_back('\0');
    return KeyValue{name, REG_SZ, std::move(text)};
}

KeyValue DwordValue(std::string_view name, DWORD number) {
    KeyValue value{name, REG_DWORD, std::string(sizeof(number), '\0')};
    std::memcpy(value.bytes.data(), &number, sizeof(number));
    return value;
}

ReadOnlyKey::ReadOnlyKey(std::string_view path, KeyLoader load)
    : path_(path), depth_(ComponentCount(path)), load_(std::move(load)) {}

// With the path A\B\C, from 1 and the subkey b\c, the walk matches B and C and gives 3; b\c\d has
// no path left at d and gives none. A null or empty subkey gives `from` itself, which opens the
// same key again.
std::optional<std::size_t> ReadOnlyKey::Depth(std::size_t from, LPCSTR subKey) const {
    std::string_view own = path_;
    for (std::size_t skipped = 0; skipped < from; ++skipped) {
        own = AfterFirst(own);
    }
    std::size_t depth = from;
    for (std::string_view asked = subKey == nullptr ? "" : subKey; !asked.empty(); asked = AfterFirst(asked)) {
        if (own.empty() || !SameName(FirstComponent(asked), FirstComponent(own))) {
            return std::nullopt;
        }
        own = AfterFirst(own);
        ++depth;
    }
    return depth;
}

LONG ReadOnlyKey::Load() {
    // The status is kept with the values, so a failure is returned again on later opens. Without a
    // loader the key opens and has no values.
    if (!loaded_) {
        loaded_ = load_ ? load_(values_) : ERROR_SUCCESS;
    }
    return *loaded_;
}

LONG ReadOnlyKey::Open(HKEY root, LPCSTR subKey, REGSAM desired, PHKEY result) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    std::size_t from = 0;
    if (root != HKEY_LOCAL_MACHINE) {
        const auto opened = open_.find(root);
        if (opened == open_.end()) {
            return IsRoot(root) ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
        }
        from = opened->second;
    }
    const auto depth = Depth(from, subKey);
    if (!depth) {
        return ERROR_FILE_NOT_FOUND;
    }
    // Tested after the path, so an unknown name gives ERROR_FILE_NOT_FOUND whatever rights are
    // asked, and before the load, so a refused open does not read the source.
    if ((desired & kWritingRights) != 0) {
        return ERROR_ACCESS_DENIED;
    }
    if (*depth == depth_) {
        if (const LONG status = Load(); status != ERROR_SUCCESS) {
            return status;
        }
    }
    // Each open gets a handle of its own, even for a key already open: 0x100, then 0x104. A closed
    // handle's number is not given out again.
    const HKEY handle = reinterpret_cast<HKEY>(nextHandle_);
    nextHandle_ += 4;
    open_[handle] = *depth;
    *result = handle;
    return ERROR_SUCCESS;
}

const KeyValue* ReadOnlyKey::Find(LPCSTR valueName) const {
    // A null name asks for the key's default value, which this key has not.
    const std::string_view name = valueName == nullptr ? "" : valueName;
    for (const KeyValue& value : values_) {
        if (SameName(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

LONG ReadOnlyKey::Query(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    const auto opened = open_.find(key);
    if (opened == open_.end()) {
        return IsRoot(key) ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
    }
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    // Keys on the way to this one have no values.
    const KeyValue* value = opened->second == depth_ ? Find(valueName) : nullptr;
    if (value == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    // Written before the size is tested, so a caller whose buffer is too short still learns the
    // type.
    if (type != nullptr) {
        *type = value->type;
    }
    const auto size = static_cast<DWORD>(value->bytes.size());
    if (dataSize == nullptr) {
        return ERROR_SUCCESS;
    }
    // A short buffer is left untouched: a DWORD asked for with a count of 2 only sets the count to
    // 4. Null data skips this test and gets the size with ERROR_SUCCESS.
    if (data != nullptr && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr) {
        std::memcpy(data, value->bytes.data(), size);
    }
    *dataSize = size;
    return ERROR_SUCCESS;
}

LONG ReadOnlyKey::Close(HKEY key) {
    // Closing a predefined root is allowed and does nothing.
    if (IsRoot(key) || key == HKEY_LOCAL_MACHINE) {
        return ERROR_SUCCESS;
    }
    // The handle is forgotten here, so closing it a second time gives ERROR_INVALID_HANDLE.
    return open_.erase(key) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // namespace kelvoran::linux_layer
