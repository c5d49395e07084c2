// The map at the top of each system layer against the territory. Each row
// names an export, a fact it asks and the file of the layer that answers
// it. The facts an export asks are the ones its record asks of a recording
// layer; the file is the one whose definition the layer's binding of that
// fact calls, and no other file of the layer defines it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "facts/facts.h"
#include "kelvoran/export_list.h"
#include "records/disk/disk_record.h"
#include "records/identity/host_address.h"
#include "records/identity/names.h"
#include "records/machine/memory_figures.h"
#include "records/machine/processor_record.h"
#include "records/network/adapter_record.h"

namespace kelvoran {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = KELVORAN_SOURCE_DIR;

struct MapRow {
    std::string exportName;
    std::string fact;
    std::string file;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The rows of the table in the file's opening comment: a heading line
// "export fact answered in", then a row of three words a line (a row of two
// continues the export above), up to the first comment line without text.
std::vector<MapRow> ReadMap(const fs::path& header) {
    std::istringstream lines(ReadFile(header));
    std::vector<MapRow> rows;
    bool inTable = false;
    for (std::string line; std::getline(lines, line) && line.rfind("//", 0) == 0;) {
        std::istringstream words(line.substr(2));
        std::vector<std::string> columns{std::istream_iterator<std::string>(words), {}};
        if (!inTable) {
            inTable = columns.size() == 4 && columns[0] == "export" && columns[1] == "fact";
            continue;
        }
        if (columns.empty()) {
            break;
        }
        if (columns.size() == 3) {
            rows.push_back({columns[0], columns[1], columns[2]});
        } else if (columns.size() == 2 && !rows.empty()) {
            rows.push_back({rows.back().exportName, columns[0], columns[1]});
        } else {
            ADD_FAILURE() << header << ": a line that is not a row: " << line;
        }
    }
    EXPECT_FALSE(rows.empty()) << header << ": no map found";
    return rows;
}

// A layer that answers every fact as present and notes which were asked.
class RecordingFacts final : public Facts {
public:
    std::set<std::string> asked;

    bool DriveOpens(std::int32_t) override { return Note("DriveOpens", true); }
    DriveIdentity IdentifyDrive(std::int32_t) override { return Note("IdentifyDrive", DriveIdentity(DriveTexts{})); }
    std::int32_t AdapterCount() override { return Note("AdapterCount", 1); }
    std::optional<AdapterFacts> Adapter(std::int32_t) override { return Note("Adapter", AdapterFacts{}); }
    ProcessorFacts Processor() override { return Note("Processor", ProcessorFacts{}); }
    MemoryFacts Memory() override { return Note("Memory", MemoryFacts{}); }
    std::optional<std::string> ComputerName() override { return Note("ComputerName", std::string("HOST")); }
    std::optional<std::string> UserName() override { return Note("UserName", std::string("user")); }
    std::optional<std::string> HostAddress() override { return Note("HostAddress", std::string("192.0.2.1")); }

private:
    template <typename Answer>
    Answer Note(const char* fact, Answer answer) {
        asked.insert(fact);
        return answer;
    }
};

const std::map<std::string, std::function<void(Facts&)>> kRecords = {
    {"GetHardDiskNum", [](Facts& f) { GetHardDiskNum(f); }},
    {"GetHardDiskInfo",
     [](Facts& f) {
         DiskRecord record{};
         GetHardDiskInfo(f, record);
     }},
    {"GetAdapterNum", [](Facts& f) { GetAdapterNum(f); }},
    {"GetAdapterInfo",
     [](Facts& f) {
         AdapterRecord record{};
         GetAdapterInfo(f, record);
     }},
    {"GetCPUInfo",
     [](Facts& f) {
         ProcessorBuffer buffer{};
         GetCPUInfo(f, buffer);
     }},
    {"GetMemoryInfo",
     [](Facts& f) {
         MemoryBuffer buffer{};
         GetMemoryInfo(f, buffer);
     }},
    {"GetHostName", [](Facts& f) { GetHostName(f); }},
    {"GetCurUserName", [](Facts& f) { GetCurUserName(f); }},
    {"GetIP", [](Facts& f) { GetIP(f); }},
};

// The function the layer's binding of a fact calls: the first call in the
// body of Class::Fact in the binding file, a member's function included.
std::string CalleeOf(const std::string& binding, const std::string& className, const std::string& fact) {
    const std::regex body(className + "::" + fact +
                          R"(\([^)]*\)\s*\{\s*return\s+(?:[A-Za-z_]\w*(?:::|\.|->))*([A-Za-z_]\w*)\s*\()");
    std::smatch match;
    return std::regex_search(binding, match, body) ? match[1].str() : std::string();
}

// The files of the layer, the binding aside, that define a function of that
// name: a line that starts at the left margin, names the function and does
// not end as a declaration does.
std::set<std::string> FilesDefining(const fs::path& layer, const fs::path& binding, const std::string& function) {
    const std::regex definition(R"(^[A-Za-z_][^;/(]*[\s:&*>])" + function + R"(\(.*[^;\s]\s*$)");
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(layer)) {
        if (entry.path().extension() != ".cpp" || entry.path() == binding) {
            continue;
        }
        std::istringstream lines(ReadFile(entry.path()));
        for (std::string line; std::getline(lines, line);) {
            if (std::regex_search(line, definition)) {
                files.insert(fs::relative(entry.path(), layer).generic_string());
                break;
            }
        }
    }
    return files;
}

struct Layer {
    const char* name;
    fs::path folder;      // under src
    const char* header;   // the map, under the folder
    const char* binding;  // the binding of the facts, under the folder
    const char* className;
    const char* pathPrefix;  // how the map names the folder's files
};

void PrintTo(const Layer& layer, std::ostream* out) { *out << layer.name; }

class FactsMap : public ::testing::TestWithParam<Layer> {};

TEST_P(FactsMap, ListsForEachExportTheFactsItsRecordAsks) {
    const Layer& layer = GetParam();
    std::map<std::string, std::set<std::string>> listed;
    for (const MapRow& row : ReadMap(kSource / layer.folder / layer.header)) {
        listed[row.exportName].insert(row.fact);
    }
    std::set<std::string> exports(std::begin(kExportNames), std::end(kExportNames));
    for (const auto& [name, record] : kRecords) {
        EXPECT_TRUE(exports.count(name)) << name;
        RecordingFacts facts;
        record(facts);
        EXPECT_EQ(listed[name], facts.asked) << name;
    }
    EXPECT_EQ(listed.size(), exports.size());
}

TEST_P(FactsMap, NamesTheOneFileThatAnswersEachFact) {
    const Layer& layer = GetParam();
    const fs::path folder = kSource / layer.folder;
    const std::string binding = ReadFile(folder / layer.binding);
    for (const MapRow& row : ReadMap(folder / layer.header)) {
        SCOPED_TRACE(row.exportName + " " + row.fact);
        const std::string callee = CalleeOf(binding, layer.className, row.fact);
        ASSERT_FALSE(callee.empty()) << "the binding of " << row.fact << " calls no function";
        ASSERT_EQ(row.file.rfind(layer.pathPrefix, 0), 0u) << row.file;
        const std::string file = row.file.substr(std::string(layer.pathPrefix).size());
        EXPECT_EQ(FilesDefining(folder, folder / layer.binding, callee), std::set<std::string>{file}) << callee;
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, FactsMap,
                         ::testing::Values(Layer{"Windows", "windows", "facts/windows_facts.h",
                                                 "facts/windows_facts.cpp", "WindowsFacts", "windows/"},
                                           Layer{"Linux", "linux", "linux_facts.h", "linux_facts.cpp", "LinuxFacts",
                                                 ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvoran
