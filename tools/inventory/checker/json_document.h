// A strict reader of JSON documents, for checking what the inventory prints:
// the grammar of RFC 8259 with nothing more allowed (no trailing text, no
// comments, no raw control characters, no ill-formed UTF-8, no unpaired
// surrogate escapes, no duplicate keys).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoran::inventory {

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    Kind kind = Kind::Null;
    // A string's decoded text, a number's literal text, or "true"/"false".
    std::string text;
    std::vector<std::string> keys;  // an object's keys, in order
    std::vector<JsonValue> items;   // an array's items, or an object's values

    // The value at a dotted path of keys and array indices ("disks.0.model"),
    // or null when there is none.
    const JsonValue* Find(std::string_view path) const;

    // The value as an expectation compares it: strings as their text, the
    // other scalars as written; arrays and objects have no scalar form.
    std::string Scalar() const;
};

struct JsonParse {
    std::optional<JsonValue> document;
    std::string error;  // with the byte offset where reading stopped
};

JsonParse ParseJson(std::string_view text);

}  // namespace kelvoran::inventory
