// One read-only registry key under HKEY_LOCAL_MACHINE, with fixed values,
// opened, queried and closed by Windows' rules: paths and value names
// compare without regard to case, every key on the way to it opens too
// (with no values of its own), a query reports the value's type and byte
// count, a short buffer gives ERROR_MORE_DATA with the size needed, and an
// unknown name or key gives ERROR_FILE_NOT_FOUND. A key whose values
// cannot be read does not open, as a key Windows does not have; a value the
// source does not give is missing from it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windows/api/win32_types.h"

namespace kelvoran::linux_layer {

// A value and its name, which is a literal of the program's.
struct KeyValue {
    std::string_view name;
    DWORD type = REG_NONE;
    std::string bytes;
};

// A REG_SZ value, stored with its terminator as Windows stores strings.
KeyValue StringValue(std::string_view name, std::string text);
KeyValue DwordValue(std::string_view name, DWORD number);

// Reads a key's values: ERROR_SUCCESS, or the error the key's open fails
// with when its source cannot be read.
using KeyLoader = std::function<LONG(std::vector<KeyValue>& values)>;

class ReadOnlyKey {
public:
    // The values are loaded on the first open of the key itself, so a call
    // that never opens it reads nothing; a failed load is not tried again.
    // The path is a literal of the program's.
    ReadOnlyKey(std::string_view path, KeyLoader load);

    LONG Open(HKEY root, LPCSTR subKey, REGSAM desired, PHKEY result);
    LONG Query(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
    LONG Close(HKEY key);

    std::size_t openKeys() const { return open_.size(); }

private:
    // How deep into the key's path a subkey of the key at depth `from`
    // reaches, or none when it names no key on the way.
    std::optional<std::size_t> Depth(std::size_t from, LPCSTR subKey) const;
    LONG Load();
    const KeyValue* Find(LPCSTR valueName) const;

    std::string_view path_;
    std::size_t depth_;  // the key's own depth: its path's components
    KeyLoader load_;
    std::optional<LONG> loaded_;
    std::vector<KeyValue> values_;
    std::map<HKEY, std::size_t> open_;  // handle and depth
    std::uintptr_t nextHandle_ = 0x100;
};

}  // namespace kelvoran::linux_layer
