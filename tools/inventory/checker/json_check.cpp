// json_check DOCUMENT [EXPECTATIONS]: exits 0 when DOCUMENT is one strict
// JSON value and meets every expectation. Each line of EXPECTATIONS is one of
//   PATH            the value exists
//   !PATH           it does not
//   PATH=TEXT       its scalar form is TEXT (a string's text, a number as
//                   written); TEXT may use \t, \n, \\ and \xHH
//   PATH:KIND       it is null, boolean, number, string, array or object
//   PATH#=PATH2     the array at PATH has as many items as the number at PATH2
// PATH is dotted keys and indices ("adapters.0.type"); blank lines and lines
// starting with '#' are skipped.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "json_document.h"

namespace {

using kelvoran::inventory::JsonValue;

bool ReadFile(const char* path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

const char* KindName(JsonValue::Kind kind) {
    switch (kind) {
    case JsonValue::Kind::Null:
        return "null";
    case JsonValue::Kind::Boolean:
        return "boolean";
    case JsonValue::Kind::Number:
        return "number";
    case JsonValue::Kind::String:
        return "string";
    case JsonValue::Kind::Array:
        return "array";
    case JsonValue::Kind::Object:
        return "object";
    }
    return "?";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Expectations name control characters and stray bytes by escapes, so the
// file itself stays plain text.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char kind = text[++i];
        if (kind == 't') {
            out += '\t';
        } else if (kind == 'n') {
            out += '\n';
        } else if (kind == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += kind;
        }
    }
    return out;
}

// Empty when the expectation holds; otherwise what was found instead.
std::string Check(const JsonValue& document, const std::string& line) {
    if (line.starts_with("!")) {
        return document.Find(line.substr(1)) == nullptr ? "" : "present";
    }
    if (const auto count = line.find("#="); count != std::string::npos) {
        const JsonValue* array = document.Find(line.substr(0, count));
        const JsonValue* number = document.Find(line.substr(count + 2));
        if (array == nullptr || array->kind != JsonValue::Kind::Array || number == nullptr) {
            return "no such array and number";
        }
        const std::string items = std::to_string(array->items.size());
        return items == number->Scalar() ? "" : items + " items, count " + number->Scalar();
    }
    if (const auto equals = line.find('='); equals != std::string::npos) {
        const JsonValue* value = document.Find(line.substr(0, equals));
        if (value == nullptr) {
            return "absent";
        }
        return value->Scalar() == Unescaped(line.substr(equals + 1)) ? "" : "found " + value->Scalar();
    }
    if (const auto colon = line.rfind(':'); colon != std::string::npos) {
        const JsonValue* value = document.Find(line.substr(0, colon));
        if (value == nullptr) {
            return "absent";
        }
        return line.substr(colon + 1) == KindName(value->kind) ? "" : std::string("found ") + KindName(value->kind);
    }
    return document.Find(line) != nullptr ? "" : "absent";
}

int CheckExpectations(const JsonValue& document, const char* path) {
    std::ifstream file(path);
    if (!file) {
        std::cerr << "json_check: cannot read " << path << "\n";
        return 1;
    }
    int failures = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.starts_with("#")) {
            continue;
        }
        if (const std::string problem = Check(document, line); !problem.empty()) {
            std::cerr << "json_check: expected " << line << ": " << problem << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: json_check DOCUMENT [EXPECTATIONS]\n";
        return 2;
    }
    std::string text;
    if (!ReadFile(argv[1], text)) {
        std::cerr << "json_check: cannot read " << argv[1] << "\n";
        return 1;
    }
    const auto parsed = kelvoran::inventory::ParseJson(text);
    if (!parsed.document) {
        std::cerr << "json_check: " << argv[1] << ": " << parsed.error << "\n";
        return 1;
    }
    return argc == 3 ? CheckExpectations(*parsed.document, argv[2]) : 0;
}
