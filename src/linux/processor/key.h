// One read-only registry key under HKEY_LOCAL_MACHINE, with fixed values,
// opened, queried and closed by Windows' rules: paths and value names
// compare without regard to case, every key on the way to it opens too
// (with no values of its own), a query reports the value's type and byte
// count, a short buffer gives ERROR_MORE_DATA with the size needed, and an
// unknown name or key gives ERROR_FILE_NOT_FOUND.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/win32_types.h"

namespace kelvoran::linux_layer {

struct KeyValue {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// A REG_SZ value, stored with its terminator as Windows stores strings.
KeyValue StringValue(std::string name, const std::string& text);
KeyValue DwordValue(std::string name, DWORD number);

class ReadOnlyKey {
public:
    // The values are loaded on the first open of the key itself, so a call
    // that never opens it reads nothing.
    ReadOnlyKey(std::string path, std::function<std::vector<KeyValue>()> load);

    LONG Open(HKEY root, LPCSTR subKey, REGSAM desired, PHKEY result);
    LONG Query(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
    LONG Close(HKEY key);

    std::size_t openKeys() const { return open_.size(); }

private:
    // How deep into the key's path a subkey of the key at depth `from`
    // reaches, or none when it names no key on the way.
    std::optional<std::size_t> Depth(std::size_t from, LPCSTR subKey) const;
    const KeyValue* Find(LPCSTR valueName);

    std::vector<std::string> components_;
    std::function<std::vector<KeyValue>()> load_;
    std::optional<std::vector<KeyValue>> values_;
    std::map<HKEY, std::size_t> open_;  // handle and depth
    std::uintptr_t nextHandle_ = 0x100;
};

}  // namespace kelvoran::linux_layer
