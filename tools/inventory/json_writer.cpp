/*
 * Builds indented JSON text piece by piece in out_. Every key and value first passes through
 * BeforeValue, which places commas and line breaks using a stack with one flag for each open
 * bracket. The caller must pair each Begin with its End and write a Key before each value in an
 * object, as nothing here checks it.
 */
#include "json_writer.h"

#include <cstdio>

namespace kelvoran::inventory {

void JsonWriter::BeginObject() { Open('{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view key) {
    BeforeValue();
    Quoted(key);
    out_ += ": ";
    // The flag makes the next value stay on the key's line, without a comma or a line break.
    afterKey_ = true;
}

void JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    Quoted(utf8);
}

void JsonWriter::Integer(std::int64_t value) {
    BeforeValue();
    out_ += std::to_string(value);
}

void JsonWriter::Boolean(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
}

void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // The outermost value has no container, so nothing goes before it.
    if (empty_.empty()) {
        return;
    }
    if (!empty_.back()) {
        out_ += ',';
    }
    empty_.back() = false;
    NewLine();
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    out_ += bracket;
    // Pushed after BeforeValue, which has to see the enclosing container's flag rather than this
    // one.
    empty_.push_back(true);
}

void JsonWriter::Close(char bracket) {
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    // An empty container closes on the same line, as {} or []. The flag is popped first, so a
    // closing bracket on its own line is indented like the line that opened it.
    if (!wasEmpty) {
        NewLine();
    }
    out_ += bracket;
    if (empty_.empty()) {
        out_ += '\n';
    }
}

void JsonWriter::NewLine() {
    out_ += '\n';
    out_.append(2 * empty_.size(), ' ');
}

void JsonWriter::Quoted(std::string_view utf8) {
    out_ += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out_ += "\\\"";
            break;
        case '\\':
            out_ += "\\\\";
            break;
        case '\n':
            out_ += "\\n";
            break;
        case '\r':
            out_ += "\\r";
            break;
        case '\t':
            out_ += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[7];
                std::snprintf(escaped, sizeof(escaped), "\\u%04X", static_cast<unsigned>(c));
                out_ += escaped;
            } else {
                out_ += c;
            }
        }
    }
    out_ += '"';
}

}  // namespace kelvoran::inventory
