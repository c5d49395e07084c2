/*
 * Renders an inventory as text in the Prometheus exposition format. FormatPrometheus hands one
 * Exposition to the Write functions in turn; each appends to the same string, which is returned at
 * the end. Facts that are text travel as labels on a sample whose value is a constant 1, while
 * counts, memory sizes and the clock rate are sample values. A memory figure that cannot be read
 * as a number, or a clock rate that is not known, leaves its family out instead of showing a false
 * zero.
 */
#include <charconv>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "glosses.h"
#include "report.h"
#include "utf8.h"
#include "version.h"

namespace kelvoran::inventory {

namespace {

constexpr std::int64_t kBytesPerKiB = 1024;
// The system writes this for an adapter address it does not have.
constexpr std::string_view kNoAddress = "0.0.0.0";

using Labels = std::vector<std::pair<std::string_view, std::string>>;

// Label values must be UTF-8 with backslash, double quote and line feed
// escaped; every other character stands as it is.
std::string Escaped(std::string_view text) {
    std::string out;
    // Going byte by byte is enough: the three escaped characters are ASCII, and no byte of a
    // multi-byte UTF-8 character falls in that range. Escaping the backslash too keeps a backslash
    // followed by n in the input distinct from a real line feed.
    for (const char c : ValidUtf8(text)) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

class Exposition {
public:
    // Each metric family is written once, its help and type before its samples.
    void Family(std::string_view name, std::string_view help) {
        // Name and help go out unescaped, so neither may hold a line feed, which would end the
        // comment line early.
        out_ += "# HELP " + std::string(name) + " " + std::string(help) + "\n";
        out_ += "# TYPE " + std::string(name) + " gauge\n";
    }

    void Sample(std::string_view name, const Labels& labels, std::int64_t value) {
        out_ += name;
        // Without labels the braces are dropped, leaving name, space and value, as in
        // "kelvoran_disks 2".
        if (!labels.empty()) {
            out_ += '{';
            for (std::size_t i = 0; i < labels.size(); ++i) {
                out_ += (i == 0 ? "" : ",") + std::string(labels[i].first) + "=\"" + Escaped(labels[i].second) + "\"";
            }
            out_ += '}';
        }
        out_ += " " + std::to_string(value) + "\n";
    }

    const std::string& text() const { return out_; }

private:
    std::string out_;
};

std::optional<std::int64_t> KiBFigure(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no leading space and stops at the first character that does not fit, so
    // comparing end with the end of the text turns down "16 GB". The last bound is INT64_MAX /
    // 1024 = 9007199254740991, which lets WriteMemory multiply by kBytesPerKiB without overflow;
    // "16777216" passes and becomes 17179869184 bytes there.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > INT64_MAX / kBytesPerKiB) {
        return std::nullopt;
    }
    return value;
}

// Prometheus treats an empty label value like a missing label, so an adapter without such an
// address shows none.
std::string Address(const std::string& text) { return text == kNoAddress ? std::string() : text; }

template <typename T>
std::string OrEmpty(const std::optional<T>& value) {
    // A missing value becomes an empty text while the number 0 becomes "0", so the two stay apart.
    if (!value) {
        return {};
    }
    // The branch has to be chosen at compile time: to_string takes no text, and a string cannot be
    // built from a lone number.
    if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(*value);
    } else {
        return std::string(*value);
    }
}

void WriteMachine(Exposition& out, const Inventory& inventory) {
    out.Family("kelvoran_machine_info", "Names and address of the machine, as the library reports them.");
    out.Sample("kelvoran_machine_info",
               {{"computer_name", inventory.computerName},
                {"user_name", inventory.userName},
                {"ip_address", inventory.ipAddress},
                {"tool_version", ToolVersion()},
                {"library_file", inventory.library.file},
                {"library_version", OrEmpty(inventory.library.version)}},
               1);
}

void WriteProcessor(Exposition& out, const Processor& processor) {
    const SummaryGloss gloss = GlossSummary(processor.summaryGbk);
    out.Family("kelvoran_processor_info", "Processor 0, as the library reports it.");
    out.Sample("kelvoran_processor_info",
               {{"name", processor.name},
                {"identifier", processor.identifier},
                {"vendor", processor.vendor},
                {"summary", processor.summary},
                {"core_class", OrEmpty(gloss.coreClass)}},
               1);
    if (gloss.mhz) {
        out.Family("kelvoran_processor_clock_hertz", "Clock rate of processor 0.");
        // Widened before multiplying: 2400 MHz is 2400000000 Hz, more than a signed 32-bit integer
        // holds.
        out.Sample("kelvoran_processor_clock_hertz", {}, std::int64_t{*gloss.mhz} * 1000000);
    }
}

void WriteMemory(Exposition& out, const Memory& memory) {
    const std::pair<std::string_view, const std::string*> figures[] = {
        {"total", &memory.total}, {"available", &memory.available}, {"used", &memory.used}};
    for (const auto& [which, text] : figures) {
        // Each figure is judged by itself, so one unreadable text drops only its own family.
        if (const auto kib = KiBFigure(*text)) {
            const std::string name = "kelvoran_memory_" + std::string(which) + "_bytes";
            out.Family(name, "Physical memory, " + std::string(which) + ".");
            out.Sample(name, {}, *kib * kBytesPerKiB);
        }
    }
}

void WriteDisks(Exposition& out, const Inventory& inventory) {
    out.Family("kelvoran_disks", "Physical drives that could be opened.");
    out.Sample("kelvoran_disks", {}, inventory.diskCount);
    // The count above is written even when it is 0. With no disks listed, stopping here avoids a
    // help and type with no sample under them.
    if (inventory.disks.empty()) {
        return;
    }
    out.Family("kelvoran_disk_info", "One physical drive's identity.");
    for (const Disk& disk : inventory.disks) {
        out.Sample("kelvoran_disk_info",
                   {{"drive", std::to_string(disk.number)},
                    {"identified", disk.identified ? "true" : "false"},
                    {"model", disk.model},
                    {"serial", disk.serial}},
                   1);
    }
}

void WriteAdapters(Exposition& out, const Inventory& inventory) {
    out.Family("kelvoran_adapters", "Network adapters the system lists.");
    out.Sample("kelvoran_adapters", {}, inventory.adapterCount);
    if (inventory.adapters.empty()) {
        return;
    }
    out.Family("kelvoran_adapter_info", "One network adapter.");
    for (const Adapter& adapter : inventory.adapters) {
        // The gloss is looked up by the GBK bytes, while the type label below carries the UTF-8
        // text.
        const AdapterTypeGloss gloss = GlossAdapterType(adapter.typeGbk);
        out.Sample("kelvoran_adapter_info",
                   {{"position", std::to_string(adapter.position)},
                    {"reported", adapter.reported ? "true" : "false"},
                    {"name", adapter.name},
                    {"description", adapter.description},
                    {"hardware_address", adapter.hardwareAddress},
                    {"ip_address", Address(adapter.ipAddress)},
                    {"subnet_mask", Address(adapter.subnetMask)},
                    {"gateway", Address(adapter.gateway)},
                    {"type", adapter.type},
                    {"type_code", OrEmpty(gloss.code)},
                    {"type_name", OrEmpty(gloss.english)}},
                   1);
    }
}

}  // namespace

std::string FormatPrometheus(const Inventory& inventory) {
    Exposition out;
    WriteMachine(out, inventory);
    WriteProcessor(out, inventory.processor);
    WriteMemory(out, inventory.memory);
    WriteDisks(out, inventory);
    WriteAdapters(out, inventory);
    return out.text();
}

}  // namespace kelvoran::inventory
