// A small writer of indented JSON. Strings it is given must be UTF-8; it
// escapes what JSON requires and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoran::inventory {

class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);

    void String(std::string_view utf8);
    void Integer(std::int64_t value);
    void Boolean(bool value);
    void Null();

    // The document so far, ending with a newline once it is complete.
    const std::string& text() const { return out_; }

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void NewLine();
    void Quoted(std::string_view utf8);

    std::string out_;
    std::vector<bool> empty_;  // one entry per open object or array
    bool afterKey_ = false;
};

}  // namespace kelvoran::inventory
