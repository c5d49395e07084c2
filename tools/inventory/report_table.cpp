/*
 * Lays an inventory out as an indented text table for a terminal. FormatTable creates one Table
 * for the chosen charset and passes it through the Append functions, whose call order is the order
 * of the sections on screen. Labels, values and cells go through Shown before they are measured or
 * stored, so replaced characters count with the width they are printed in. The text stays in UTF-8
 * until Bytes converts it once at the end.
 */
#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "glosses.h"
#include "report.h"
#include "utf8.h"

namespace kelvoran::inventory {

namespace {

constexpr std::size_t kValueColumn = 22;  // where values start, whatever the indent
constexpr std::string_view kAbsent = "(none)";

using Row = std::pair<std::string_view, std::string>;

// A control character would move the cursor or break the columns.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The cast matters where char is signed: the bytes of a non-ASCII character would be
        // negative there, compare below 0x20 and turn into question marks.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return out;
}

// A label and, when it is not plain ASCII, its English words beside it.
std::string Glossed(const std::string& label, std::string_view gloss) {
    const bool ascii =
        std::all_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // The gloss is added only to a label with a non-ASCII byte: "以太网" with the gloss "Ethernet"
    // gives "以太网 (Ethernet)", while a label "Ethernet" stays alone.
    if (label.empty() || ascii || gloss.empty()) {
        return label;
    }
    return label + " (" + std::string(gloss) + ")";
}

// Builds the table in UTF-8 as the terminal will show it, so that columns
// are measured on what is really printed.
class Table {
public:
    explicit Table(Charset charset) : charset_(charset) {}

    // Stores the text without passing it through Shown, so callers must keep control characters
    // out; they pass fixed headings and numbers.
    void Line(std::string_view text) { out_ += std::string(text) + '\n'; }

    void Rows(std::string_view indent, std::initializer_list<Row> rows) {
        for (const auto& [label, value] : rows) {
            out_ += indent;
            // Taking the indent off the width lines values up across sections: an indent of 4
            // leaves 18 columns, of which "Hardware address" fills 16. The subtraction is
            // unsigned, so an indent must not be longer than kValueColumn.
            out_ += Padded(label, kValueColumn - indent.size());
            out_ += value.empty() ? std::string(kAbsent) : Shown(value);
            out_ += '\n';
        }
    }

    // Columns as wide as their widest cell; the last one is not padded.
    void Columns(std::string_view indent, const std::vector<std::vector<std::string>>& lines) {
        std::vector<std::size_t> widths;
        for (const auto& cells : lines) {
            // Lines may differ in their number of cells. The list of widths only grows, so it
            // covers the longest line and the indexing in both loops stays in range.
            widths.resize(std::max(widths.size(), cells.size()), 0);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                widths[i] = std::max(widths[i], DisplayWidth(Shown(cells[i])));
            }
        }
        for (const auto& cells : lines) {
            std::string line(indent);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                // The 2 is the gap between columns: if "Drive" is the widest cell of its column,
                // each cell there is padded from 5 to 7.
                line += i + 1 < cells.size() ? Padded(cells[i], widths[i] + 2) : Shown(cells[i]);
            }
            out_ += line + '\n';
        }
    }

    std::string Bytes() const { return Encoded(charset_, out_); }

private:
    // Measuring and writing both come through here; if one of them skipped it, the widths would no
    // longer match the printed text.
    std::string Shown(std::string_view text) const { return Representable(charset_, Printable(text)); }

    std::string Padded(std::string_view text, std::size_t width) const {
        std::string out = Shown(text);
        const std::size_t used = DisplayWidth(out);
        // Text that already fills the width is left whole and gets no space after it, so a label
        // has to be shorter than its column to stand clear of the value.
        if (used < width) {
            out.append(width - used, ' ');
        }
        return out;
    }

    Charset charset_;
    std::string out_;
};

void AppendIdentity(Table& table, const Inventory& inventory) {
    table.Rows("", {{"Computer name", inventory.computerName},
                    {"User name", inventory.userName},
                    {"IP address", inventory.ipAddress}});
}

void AppendProcessor(Table& table, const Processor& processor) {
    table.Line("");
    table.Line("Processor");
    table.Rows("  ", {{"Name", processor.name},
                      {"Identifier", processor.identifier},
                      {"Vendor", processor.vendor},
                      {"Summary", Glossed(processor.summary, GlossSummary(processor.summaryGbk).gloss)}});
}

void AppendMemory(Table& table, const Memory& memory) {
    table.Line("");
    table.Line("Memory (KiB)");
    table.Rows("  ", {{"Total", memory.total}, {"Available", memory.available}, {"Used", memory.used}});
}

void AppendDisks(Table& table, const Inventory& inventory) {
    table.Line("");
    table.Rows("", {{"Disks", std::to_string(inventory.diskCount)}});
    if (inventory.disks.empty()) {
        return;
    }
    std::vector<std::vector<std::string>> lines{{"Drive", "Model", "Serial"}};
    for (const Disk& disk : inventory.disks) {
        if (disk.identified) {
            // Columns prints an empty cell as blanks, so the placeholder that Rows puts in by
            // itself is filled in here.
            lines.push_back({std::to_string(disk.number), disk.model.empty() ? std::string(kAbsent) : disk.model,
                             disk.serial.empty() ? std::string(kAbsent) : disk.serial});
        } else {
            // This line has two cells instead of three. Its text is the last cell and gets no
            // padding, yet it still counts towards the width of the Model column, making that at
            // least 16.
            lines.push_back({std::to_string(disk.number), "(not identified)"});
        }
    }
    table.Columns("  ", lines);
}

void AppendAdapter(Table& table, const Adapter& adapter) {
    const std::string heading = "  Adapter " + std::to_string(adapter.position);
    // One line stands for an adapter without a report, in place of seven rows of fields.
    if (!adapter.reported) {
        table.Line(heading + "  (not reported)");
        return;
    }
    table.Line(heading);
    table.Rows("    ", {{"Name", adapter.name},
                        {"Description", adapter.description},
                        {"Hardware address", adapter.hardwareAddress},
                        {"IPv4 address", adapter.ipAddress},
                        {"Subnet mask", adapter.subnetMask},
                        {"Gateway", adapter.gateway},
                        {"Type", Glossed(adapter.type, GlossAdapterType(adapter.typeGbk).gloss)}});
}

void AppendAdapters(Table& table, const Inventory& inventory) {
    table.Line("");
    table.Rows("", {{"Adapters", std::to_string(inventory.adapterCount)}});
    for (const Adapter& adapter : inventory.adapters) {
        AppendAdapter(table, adapter);
    }
}

}  // namespace

std::string FormatTable(const Inventory& inventory, Charset charset) {
    Table table(charset);
    AppendIdentity(table, inventory);
    AppendProcessor(table, inventory.processor);
    AppendMemory(table, inventory.memory);
    AppendDisks(table, inventory);
    AppendAdapters(table, inventory);
    return table.Bytes();
}

}  // namespace kelvoran::inventory
