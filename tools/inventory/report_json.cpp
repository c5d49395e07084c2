#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "glosses.h"
#include "report.h"
#include "utf8.h"
#include "version.h"

namespace kelvoran::inventory {

namespace {

using Json = nlohmann::ordered_json;
using Text = std::optional<std::string_view>;
using Number = std::optional<std::int64_t>;

constexpr int kSchemaVersion = 1;
// The system writes this for an adapter address it does not have.
constexpr std::string_view kNoAddress = "0.0.0.0";

// The whole text must be a decimal integer; anything else is no figure.
Number Figure(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared too: "2048"
    // gives 2048, while "2048 KB" stops at the space and gives null. A number too large for 64
    // bits sets the error and is null as well.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The result only refers to the caller's text. That suffices because both sinks copy what they are
// given before Value returns.
Text TextOrNull(std::string_view text) { return text.empty() ? Text() : Text(text); }

Text AddressOrNull(std::string_view text) { return text == kNoAddress ? Text() : TextOrNull(text); }

Text OptionalOrNull(const std::optional<std::string>& text) { return text ? Text(*text) : Text(); }

Number OptionalOrNull(const std::optional<int>& value) { return value ? Number(*value) : Number(); }

// Raw bytes cannot be JSON text, so they travel as upper-case hexadecimal.
std::string Hexadecimal(std::string_view bytes) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Without the cast a byte from 0x80 up could be negative, and so would the index from its
        // shift. 0xB4 gives 'B' and then '4'.
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

// The document, written once for both of its readers: a sink is told each
// member in order (key null inside arrays) and each container's end.
template <typename Sink>
void DescribeLibrary(Sink& sink, const LibraryIdentity& library) {
    sink.OpenObject("library");
    sink.Value("file", TextOrNull(library.file));
    sink.Value("soname", OptionalOrNull(library.soname));
    sink.Value("version", OptionalOrNull(library.version));
    sink.Close();
}

template <typename Sink>
void DescribeProcessor(Sink& sink, const Processor& processor) {
    const SummaryGloss gloss = GlossSummary(processor.summaryGbk);
    sink.OpenObject("processor");
    sink.Value("name", TextOrNull(processor.name));
    sink.Value("identifier", TextOrNull(processor.identifier));
    sink.Value("vendor", TextOrNull(processor.vendor));
    sink.Value("summary", TextOrNull(processor.summary));
    // The temporary string lives until the end of this whole call, so the view of it is still good
    // inside Value.
    sink.Value("summaryGbk", TextOrNull(Hexadecimal(processor.summaryGbk)));
    sink.Value("mhz", gloss.mhz ? Number(*gloss.mhz) : Number());
    sink.Value("coreClass", gloss.coreClass);
    sink.Close();
}

template <typename Sink>
void DescribeMemory(Sink& sink, const Memory& memory) {
    sink.OpenObject("memory");
    // The explicit Text is needed: a bare literal would convert to bool in preference to an
    // optional, and the unit would be written as true.
    sink.Value("unit", Text("KiB"));
    sink.Value("total", Figure(memory.total));
    sink.Value("available", Figure(memory.available));
    sink.Value("used", Figure(memory.used));
    sink.Close();
}

template <typename Sink>
void DescribeDisk(Sink& sink, const Disk& disk) {
    sink.OpenObject(nullptr);
    // Number is spelled out for the same reason as Text above: a plain int would fit the bool
    // overload as well as it fits any other, or better.
    sink.Value("number", Number(disk.number));
    sink.Value("identified", disk.identified);
    sink.Value("model", TextOrNull(disk.model));
    sink.Value("serial", TextOrNull(disk.serial));
    sink.Close();
}

template <typename Sink>
void DescribeAdapter(Sink& sink, const Adapter& adapter) {
    const AdapterTypeGloss gloss = GlossAdapterType(adapter.typeGbk);
    sink.OpenObject(nullptr);
    sink.Value("position", Number(adapter.position));
    sink.Value("reported", adapter.reported);
    sink.Value("name", TextOrNull(adapter.name));
    sink.Value("description", TextOrNull(adapter.description));
    sink.Value("hardwareAddress", TextOrNull(adapter.hardwareAddress));
    sink.Value("ipAddress", AddressOrNull(adapter.ipAddress));
    sink.Value("subnetMask", AddressOrNull(adapter.subnetMask));
    sink.Value("gateway", AddressOrNull(adapter.gateway));
    sink.Value("type", TextOrNull(adapter.type));
    sink.Value("typeGbk", TextOrNull(Hexadecimal(adapter.typeGbk)));
    sink.Value("typeCode", OptionalOrNull(gloss.code));
    sink.Value("typeName", gloss.english);
    sink.Close();
}

template <typename Sink>
void Describe(Sink& sink, const Inventory& inventory) {
    sink.OpenObject(nullptr);
    sink.Value("schemaVersion", Number(kSchemaVersion));
    sink.Value("toolVersion", Text(ToolVersion()));
    DescribeLibrary(sink, inventory.library);
    sink.Value("computerName", TextOrNull(inventory.computerName));
    sink.Value("userName", TextOrNull(inventory.userName));
    sink.Value("ipAddress", TextOrNull(inventory.ipAddress));
    DescribeProcessor(sink, inventory.processor);
    DescribeMemory(sink, inventory.memory);
    // The count is the inventory's own figure, not the length of the array that follows.
    sink.Value("diskCount", Number(inventory.diskCount));
    sink.OpenArray("disks");
    for (const Disk& disk : inventory.disks) {
        DescribeDisk(sink, disk);
    }
    sink.Close();
    sink.Value("adapterCount", Number(inventory.adapterCount));
    sink.OpenArray("adapters");
    for (const Adapter& adapter : inventory.adapters) {
        DescribeAdapter(sink, adapter);
    }
    sink.Close();
    sink.Close();
}

// Builds nlohmann's document, for paths into it.
class DocumentSink {
public:
    void OpenObject(const char* key) { open_.push_back(&Place(key, Json::object())); }
    void OpenArray(const char* key) { open_.push_back(&Place(key, Json::array())); }
    void Close() { open_.pop_back(); }
    void Value(const char* key, Text text) { Place(key, text ? Json(std::string(*text)) : Json(nullptr)); }
    void Value(const char* key, Number number) { Place(key, number ? Json(*number) : Json(nullptr)); }
    void Value(const char* key, bool value) { Place(key, Json(value)); }

    Json Take() { return std::move(document_); }

private:
    Json& Place(const char* key, Json value) {
        // With nothing open, the value is the root and takes no key.
        if (open_.empty()) {
            document_ = std::move(value);
            return document_;
        }
        Json& parent = *open_.back();
        if (key == nullptr) {
            parent.push_back(std::move(value));
            return parent.back();
        }
        return parent[key] = std::move(value);
    }

    Json document_;
    // The containers now open, outermost first. Adding a member may move the children of the
    // innermost one, but none of those is on the stack at that moment, so the pointers held here
    // stay valid.
    std::vector<Json*> open_;
};

// Writes the text straight away, laid out as nlohmann's dump with an indent
// of two spaces lays out the same document, and like that dump replaces what
// is not UTF-8. The tool starts afresh for each
// report, and nlohmann's document and dump, whose code is cold in every run,
// took about 40 us of it, more than any other step the tool adds to the
// library's own calls.
class TextSink {
public:
    // Room for a machine's whole report, so that the text is seldom moved.
    TextSink() { text_.reserve(4096); }

    void OpenObject(const char* key) { Open(key, '{', '}'); }
    void OpenArray(const char* key) { Open(key, '[', ']'); }
    void Close() {
        const Container container = open_.back();
        open_.pop_back();
        // The container is popped first, so the depth is its parent's and the closer lines up with
        // the line that opened it. One without members gets no line break and stays "[]" or "{}".
        if (container.members != 0) {
            NewLine(open_.size());
        }
        text_ += container.closer;
    }
    void Value(const char* key, Text text) {
        Member(key);
        if (text) {
            AppendQuoted(IsValidUtf8(*text) ? *text : ValidUtf8(*text));
        } else {
            text_ += "null";
        }
    }
    void Value(const char* key, Number number) {
        Member(key);
        text_ += number ? std::to_string(*number) : "null";
    }
    void Value(const char* key, bool value) {
        Member(key);
        text_ += value ? "true" : "false";
    }

    std::string Take() { return std::move(text_); }

private:
    // The closing bracket is remembered here so that Close needs no argument; the member count
    // decides on commas and on the line break before the closer.
    struct Container {
        char closer;
        std::size_t members;
    };

    void Open(const char* key, char opener, char closer) {
        // Member must run before the push, since it counts the new container in its parent. The
        // root has no parent, and Member would read the back of an empty stack.
        if (!open_.empty()) {
            Member(key);
        }
        text_ += opener;
        open_.push_back({closer, 0});
    }

    void Member(const char* key) {
        Container& container = open_.back();
        // The test sees the count before the increment, so the first member gets no comma and each
        // later one does.
        if (container.members++ != 0) {
            text_ += ',';
        }
        NewLine(open_.size());
        if (key != nullptr) {
            // The keys are the document's own names, which need no escapes.
            text_ += '"';
            text_ += key;
            text_ += "\": ";
        }
    }

    void NewLine(std::size_t depth) {
        text_ += '\n';
        text_.append(depth * 2, ' ');
    }

    // JSON's escapes for the quote, the backslash and the control
    // characters; every other character, UTF-8 included, as it is, a run
    // at a time.
    void AppendQuoted(std::string_view utf8) {
        text_ += '"';
        // Start of the stretch not yet copied. For a"b the quote at 1 copies "a", adds the escape
        // and sets run to 1 + 1 = 2; the append after the loop copies "b".
        std::size_t run = 0;
        for (std::size_t at = 0; at < utf8.size(); ++at) {
            // Unsigned, so that the bytes of a multi-byte UTF-8 character do not compare as below
            // 0x20.
            const auto c = static_cast<unsigned char>(utf8[at]);
            if (c >= 0x20 && c != '"' && c != '\\') {
                continue;
            }
            text_.append(utf8, run, at - run);
            AppendEscape(c);
            run = at + 1;
        }
        // When the last character was escaped, run equals the size, which append accepts and adds
        // nothing for.
        text_.append(utf8, run);
        text_ += '"';
    }

    void AppendEscape(unsigned char c) {
        constexpr char kDigits[] = "0123456789abcdef";
        switch (c) {
        case '"':
            text_ += "\\\"";
            break;
        case '\\':
            text_ += "\\\\";
            break;
        case '\b':
            text_ += "\\b";
            break;
        case '\f':
            text_ += "\\f";
            break;
        case '\n':
            text_ += "\\n";
            break;
        case '\r':
            text_ += "\\r";
            break;
        case '\t':
            text_ += "\\t";
            break;
        default:
            text_ += "\\u00";
            text_ += kDigits[c >> 4];
            text_ += kDigits[c & 0x0F];
        }
    }

    std::string text_;
    std::vector<Container> open_;
};

}  // namespace

nlohmann::ordered_json InventoryDocument(const Inventory& inventory) {
    DocumentSink sink;
    Describe(sink, inventory);
    return sink.Take();
}

std::string FormatJson(const Inventory& inventory) {
    TextSink sink;
    Describe(sink, inventory);
    std::string text = sink.Take();
    // The sink ends at the closing brace; the final newline is added here.
    text += '\n';
    return text;
}

namespace {

// A value on one line whatever it holds: a backslash and every control
// character escaped, as C writes them, so a script reading a line per field
// reads each value whole and can undo the escapes.
std::string OnOneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            constexpr char kHex[] = "0123456789ABCDEF";
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> FormatField(const Inventory& inventory, std::string_view name) {
    std::string pointer;
    std::size_t at = 0;
    while (at <= name.size()) {
        const std::size_t dot = std::min(name.find('.', at), name.size());
        const std::string_view part = name.substr(at, dot - at);
        if (part.empty()) {
            return std::nullopt;
        }
        pointer += "/";
        for (const char c : part) {
            pointer += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
        }
        at = dot + 1;
    }
    const Json document = InventoryDocument(inventory);
    const Json::json_pointer path(pointer);
    if (!document.contains(path)) {
        return std::nullopt;
    }
    const Json& value = document.at(path);
    if (value.is_null()) {
        return std::string();
    }
    if (value.is_string()) {
        return OnOneLine(value.get_ref<const std::string&>());
    }
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kelvoran::inventory
