/*
 * Parses one strict JSON text into a tree of JsonValue and finds values in it by dotted path.
 * ParseJson runs a Reader, which descends recursively: Value looks at the next character and hands
 * over to the parser for that kind, which moves the shared position at_ forward and fills the
 * value in place. The first failure unwinds the whole descent, and its reason is reported with the
 * byte position reached. Numbers and literals keep their source text, so later comparisons are
 * made on spelling, not on numeric value.
 */
#include "json_document.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace kelvoran::inventory {

namespace {

// Serves for one parse: position, depth and error are never reset. Its parsing methods return
// false after recording a reason, and callers must then stop, because at_ and depth_ are not
// rolled back.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    JsonParse Document() {
        JsonParse result;
        SkipSpace();
        JsonValue value;
        if (Value(value)) {
            SkipSpace();
            // Anything but white space after the value is an error: "1 2" stops with at_ at 2 and
            // reports byte 2.
            if (at_ == text_.size()) {
                result.document = std::move(value);
                return result;
            }
            Fail("text after the document");
        }
        result.error = error_ + " at byte " + std::to_string(at_);
        return result;
    }

private:
    static constexpr int kMaxDepth = 64;

    bool Fail(const char* reason) {
        // The first reason is the most exact one, so callers further out may call Fail again
        // without overwriting it.
        if (error_.empty()) {
            error_ = reason;
        }
        return false;
    }

    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) {
            ++at_;
        }
    }

    bool Take(char expected) {
        if (Peek() != expected || AtEnd()) {
            return false;
        }
        ++at_;
        return true;
    }

    bool Value(JsonValue& value) {
        if (AtEnd()) {
            return Fail("missing value");
        }
        switch (Peek()) {
        case '{':
            return Object(value);
        case '[':
            return Array(value);
        case '"':
            value.kind = JsonValue::Kind::String;
            return String(value.text);
        case 't':
            return Literal("true", JsonValue::Kind::Boolean, value);
        case 'f':
            return Literal("false", JsonValue::Kind::Boolean, value);
        case 'n':
            return Literal("null", JsonValue::Kind::Null, value);
        default:
            return Number(value);
        }
    }

    bool Literal(std::string_view word, JsonValue::Kind kind, JsonValue& value) {
        // substr clips at the end of the text, so a cut-off "tru" compares unequal instead of
        // reading past it. A longer word such as "truex" passes here and fails in the caller,
        // which finds the "x" left over.
        if (text_.substr(at_, word.size()) != word) {
            return Fail("unknown literal");
        }
        at_ += word.size();
        value.kind = kind;
        value.text = word;
        return true;
    }

    bool Digits() {
        const std::size_t start = at_;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
            ++at_;
        }
        return at_ > start;
    }

    // Checks the grammar without converting, so "1.50" stays "1.50" and no size of number can
    // overflow.
    bool Number(JsonValue& value) {
        const std::size_t start = at_;
        // The minus sign is optional, so the result is ignored.
        Take('-');
        // A leading 0 must be the whole integer part: "0.5" passes and "01" fails.
        if (Take('0')) {
            if (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
                return Fail("leading zero in a number");
            }
        } else if (!Digits()) {
            return Fail("not a value");
        }
        if (Take('.') && !Digits()) {
            return Fail("no digits after the decimal point");
        }
        if (Take('e') || Take('E')) {
            if (!Take('+')) {
                Take('-');
            }
            if (!Digits()) {
                return Fail("no digits in the exponent");
            }
        }
        value.kind = JsonValue::Kind::Number;
        value.text = text_.substr(start, at_ - start);
        return true;
    }

    // Bounds the recursion through Value: 64 open arrays and objects are accepted and the 65th
    // fails. Each successful close must lower depth_ again, or siblings would count as nesting.
    bool Enter() { return ++depth_ <= kMaxDepth || Fail("nested too deeply"); }

    bool Array(JsonValue& value) {
        value.kind = JsonValue::Kind::Array;
        ++at_;
        if (!Enter()) {
            return false;
        }
        SkipSpace();
        if (Take(']')) {
            --depth_;
            return true;
        }
        do {
            SkipSpace();
            value.items.emplace_back();
            // After a comma a value is required, so "[1,]" fails here with "not a value".
            if (!Value(value.items.back())) {
                return false;
            }
            SkipSpace();
        } while (Take(','));
        if (!Take(']')) {
            return Fail("expected ',' or ']'");
        }
        --depth_;
        return true;
    }

    // keys and items grow together, so keys[i] names items[i]; Step relies on this pairing.
    bool Object(JsonValue& value) {
        value.kind = JsonValue::Kind::Object;
        ++at_;
        if (!Enter()) {
            return false;
        }
        SkipSpace();
        if (Take('}')) {
            --depth_;
            return true;
        }
        do {
            SkipSpace();
            std::string key;
            if (Peek() != '"' || AtEnd()) {
                return Fail("expected a key");
            }
            if (!String(key)) {
                return false;
            }
            if (std::find(value.keys.begin(), value.keys.end(), key) != value.keys.end()) {
                return Fail("duplicate key");
            }
            SkipSpace();
            if (!Take(':')) {
                return Fail("expected ':'");
            }
            SkipSpace();
            value.keys.push_back(std::move(key));
            value.items.emplace_back();
            if (!Value(value.items.back())) {
                return false;
            }
            SkipSpace();
        } while (Take(','));
        if (!Take('}')) {
            return Fail("expected ',' or '}'");
        }
        --depth_;
        return true;
    }

    bool Hex4(char32_t& code) {
        // at_ never passes the end of the text, so this subtraction cannot wrap round.
        if (text_.size() - at_ < 4) {
            return Fail("short \\u escape");
        }
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
        // from_chars stops at the first character that is not a hex digit, so all four must have
        // been consumed: "12G4" ends after two and fails.
        if (error != std::errc() || end != text_.data() + at_ + 4) {
            return Fail("bad \\u escape");
        }
        at_ += 4;
        code = value;
        return true;
    }

    // Expects a code that is not a surrogate, which UnicodeEscape ensures. 0x20AC takes the
    // three-byte branch and gives E2 82 AC.
    static void AppendUtf8(std::string& out, char32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool UnicodeEscape(std::string& out) {
        char32_t code = 0;
        if (!Hex4(code)) {
            return false;
        }
        // A low surrogate is valid only as the second half of a pair, which is consumed below.
        if (code >= 0xDC00 && code <= 0xDFFF) {
            return Fail("unpaired low surrogate");
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            char32_t low = 0;
            if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return Fail("unpaired high surrogate");
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        return true;
    }

    // Needs at_ just past the backslash and not at the end; String checks both.
    bool Escape(std::string& out) {
        const char c = Peek();
        ++at_;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            return UnicodeEscape(out);
        default:
            return Fail("unknown escape");
        }
    }

    // Copies one well-formed UTF-8 sequence of two to four bytes.
    bool MultiByte(std::string& out) {
        const auto lead = static_cast<unsigned char>(Peek());
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;  // the second byte's range
        // C0 and C1 could only begin overlong forms, and 80 to BF are continuation bytes, so none
        // of them may lead.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
        } else {
            return Fail("ill-formed UTF-8");
        }
        if (text_.size() - at_ < length) {
            return Fail("UTF-8 sequence cut short");
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(text_[at_ + i]);
            // Only the second byte has the narrowed range. ED A0 80, an encoded surrogate, fails
            // here because A0 is above 9F.
            const unsigned char from = i == 1 ? low : 0x80;
            const unsigned char to = i == 1 ? high : 0xBF;
            if (byte < from || byte > to) {
                return Fail("ill-formed UTF-8");
            }
        }
        out.append(text_.substr(at_, length));
        at_ += length;
        return true;
    }

    // Needs at_ on the opening quote and appends decoded text to out, leaving at_ past the closing
    // quote.
    bool String(std::string& out) {
        ++at_;  // the opening quote
        while (!AtEnd()) {
            const auto c = static_cast<unsigned char>(Peek());
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) {
                return Fail("control character in a string");
            }
            if (c == '\\') {
                ++at_;
                if (AtEnd() || !Escape(out)) {
                    // Applies when the text ends after the backslash; if Escape failed, its own
                    // reason stands.
                    return Fail("unfinished escape");
                }
            } else if (c < 0x80) {
                out += static_cast<char>(c);
                ++at_;
            } else if (!MultiByte(out)) {
                return false;
            }
        }
        return Fail("unterminated string");
    }

    // A view, so the text must outlive the Reader; the parsed values hold their own copies.
    std::string_view text_;
    std::size_t at_ = 0;
    int depth_ = 0;
    std::string error_;
};

bool IsIndex(std::string_view step) {
    // all_of is true for an empty range, so an empty step needs its own test.
    return !step.empty() && std::all_of(step.begin(), step.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The container decides how a step is read: "0" is a key name in an object and a position in an
// array. A scalar has no children, so any step into it gives null.
const JsonValue* Step(const JsonValue& value, std::string_view step) {
    if (value.kind == JsonValue::Kind::Object) {
        const auto key = std::find(value.keys.begin(), value.keys.end(), step);
        return key == value.keys.end() ? nullptr : &value.items[static_cast<std::size_t>(key - value.keys.begin())];
    }
    if (value.kind == JsonValue::Kind::Array && IsIndex(step)) {
        std::size_t index = 0;
        std::from_chars(step.data(), step.data() + step.size(), index);
        return index < value.items.size() ? &value.items[index] : nullptr;
    }
    return nullptr;
}

}  // namespace

JsonParse ParseJson(std::string_view text) { return Reader(text).Document(); }

// Returns a pointer into this tree, valid only while the tree lives unchanged. "adapters.0.type"
// takes the key, then item 0, then its key; an empty path gives this value itself. A key
// containing a dot cannot be reached.
const JsonValue* JsonValue::Find(std::string_view path) const {
    const JsonValue* value = this;
    while (value != nullptr && !path.empty()) {
        const std::size_t dot = path.find('.');
        value = Step(*value, path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return value;
}

// The string "true" and the literal true give the same text, so a caller who must tell them apart
// has to look at kind.
std::string JsonValue::Scalar() const {
    switch (kind) {
    case Kind::Array:
        return "[array]";
    case Kind::Object:
        return "{object}";
    default:
        return text;
    }
}

}  // namespace kelvoran::inventory
