#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "report.h"
#include "utf8.h"

namespace kelvoran::inventory {

namespace {

constexpr std::size_t kValueColumn = 22;  // where values start, whatever the indent
constexpr std::string_view kAbsent = "(none)";

using Row = std::pair<std::string_view, std::string_view>;

// A control character would move the cursor or break the columns.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return out;
}

std::string Padded(std::string_view text, std::size_t width) {
    std::string out = Printable(text);
    const std::size_t used = DisplayWidth(text);
    if (used < width) {
        out.append(width - used, ' ');
    }
    return out;
}

void AppendRows(std::string& out, std::string_view indent, std::initializer_list<Row> rows) {
    for (const auto& [label, value] : rows) {
        out += indent;
        out += Padded(label, kValueColumn - indent.size());
        out += value.empty() ? std::string(kAbsent) : Printable(value);
        out += '\n';
    }
}

// Columns as wide as their widest cell; the last one is not padded.
void AppendColumns(std::string& out, std::string_view indent, const std::vector<std::vector<std::string>>& lines) {
    std::vector<std::size_t> widths;
    for (const auto& cells : lines) {
        widths.resize(std::max(widths.size(), cells.size()), 0);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            widths[i] = std::max(widths[i], DisplayWidth(cells[i]));
        }
    }
    for (const auto& cells : lines) {
        std::string line(indent);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            line += i + 1 < cells.size() ? Padded(cells[i], widths[i] + 2) : Printable(cells[i]);
        }
        out += line + '\n';
    }
}

void AppendIdentity(std::string& out, const Inventory& inventory) {
    AppendRows(out, "",
               {{"Computer name", inventory.computerName},
                {"User name", inventory.userName},
                {"IP address", inventory.ipAddress}});
}

void AppendProcessor(std::string& out, const Processor& processor) {
    out += "\nProcessor\n";
    AppendRows(out, "  ",
               {{"Name", processor.name},
                {"Identifier", processor.identifier},
                {"Vendor", processor.vendor},
                {"Summary", processor.summary}});
}

void AppendMemory(std::string& out, const Memory& memory) {
    out += "\nMemory (KiB)\n";
    AppendRows(out, "  ", {{"Total", memory.total}, {"Available", memory.available}, {"Used", memory.used}});
}

void AppendDisks(std::string& out, const Inventory& inventory) {
    out += "\n";
    AppendRows(out, "", {{"Disks", std::to_string(inventory.diskCount)}});
    if (inventory.disks.empty()) {
        return;
    }
    std::vector<std::vector<std::string>> lines{{"Drive", "Model", "Serial"}};
    for (const Disk& disk : inventory.disks) {
        if (disk.identified) {
            lines.push_back({std::to_string(disk.number), disk.model.empty() ? std::string(kAbsent) : disk.model,
                             disk.serial.empty() ? std::string(kAbsent) : disk.serial});
        } else {
            lines.push_back({std::to_string(disk.number), "(not identified)"});
        }
    }
    AppendColumns(out, "  ", lines);
}

void AppendAdapter(std::string& out, const Adapter& adapter) {
    const std::string heading = "  Adapter " + std::to_string(adapter.position);
    if (!adapter.reported) {
        out += heading + "  (not reported)\n";
        return;
    }
    out += heading + '\n';
    AppendRows(out, "    ",
               {{"Name", adapter.name},
                {"Description", adapter.description},
                {"Hardware address", adapter.hardwareAddress},
                {"IPv4 address", adapter.ipAddress},
                {"Subnet mask", adapter.subnetMask},
                {"Gateway", adapter.gateway},
                {"Type", adapter.type}});
}

void AppendAdapters(std::string& out, const Inventory& inventory) {
    out += "\n";
    AppendRows(out, "", {{"Adapters", std::to_string(inventory.adapterCount)}});
    for (const Adapter& adapter : inventory.adapters) {
        AppendAdapter(out, adapter);
    }
}

}  // namespace

std::string FormatTable(const Inventory& inventory) {
    std::string out;
    AppendIdentity(out, inventory);
    AppendProcessor(out, inventory.processor);
    AppendMemory(out, inventory.memory);
    AppendDisks(out, inventory);
    AppendAdapters(out, inventory);
    return out;
}

}  // namespace kelvoran::inventory
