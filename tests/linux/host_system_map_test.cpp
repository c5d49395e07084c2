// The map at the top of host_system.cpp against the territory: for each
// export, the seam calls the table lists are the calls its logic makes, as
// the test double logs them on a machine where every step succeeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "double/scripted_system.h"
#include "kelvoran/export_list.h"
#include "records/disk/disk_record.h"
#include "records/identity/host_address.h"
#include "records/identity/names.h"
#include "records/machine/memory_figures.h"
#include "records/machine/processor_record.h"
#include "records/network/adapter_record.h"
#include "windows/facts/adapters.h"
#include "windows/facts/drives.h"

namespace kelvoran {
namespace {

// What the table says about one export. The calls and files are sets, so a file that answers
// several calls appears once and the order of the lines does not matter.
struct MapRow {
    std::string logic;
    std::set<std::string> calls;
    std::set<std::string> answeredIn;  // under src/linux
};

// The rows of the table: a line of four columns opens an export's row, a
// line of two (a call and its file) continues it; the table ends at the
// first comment line without text.
std::map<std::string, MapRow> ReadMap(const std::string& path, std::string& problem) {
    // If the file cannot be opened, the loop below never runs and the result is "no table found".
    std::ifstream source(path);
    std::map<std::string, MapRow> rows;
    std::string line;
    bool inTable = false;
    MapRow* row = nullptr;
    while (std::getline(source, line)) {
        // Only the comment block at the very top is read. The first line of another kind stops the
        // search, and reaching it inside the table means that the table had no end.
        if (line.rfind("//", 0) != 0) {
            break;
        }
        std::istringstream words(line.substr(2));
        std::vector<std::string> columns;
        for (std::string word; words >> word;) {
            columns.push_back(word);
        }
        if (!inTable) {
            // The heading is recognised by its six words, the first being "export". It is skipped
            // itself, as are all comment lines before it.
            inTable = columns.size() == 6 && columns[0] == "export";
            continue;
        }
        // The one way out that leaves problem untouched, and so the only success.
        if (columns.empty()) {
            return rows;
        }
        if (columns.size() == 4) {
            // The pointer stays valid while further rows are added, because a std::map does not
            // move its elements. The two-column lines that follow write through it.
            row = &rows[columns[0]];
            row->logic = columns[1];
            row->calls.insert(columns[2]);
            row->answeredIn.insert(columns[3]);
        } else if (columns.size() == 2 && row != nullptr) {
            // A continuation line has the call and its file in columns 0 and 1, where an opening
            // line has them in 2 and 3.
            row->calls.insert(columns[0]);
            row->answeredIn.insert(columns[1]);
        } else {
            // Also reached by a two-column line that comes before any export, since row is still
            // null then. The rows read so far are dropped.
            problem = "a line that is not a row: " + line;
            return {};
        }
    }
    problem = inTable ? "the table does not end" : "no table found";
    return {};
}

// An export that fails at an early step would make fewer calls than the table lists, so the drive
// has identify data, there are two adapters, and the host name resolves to the first adapter's
// address.
testing::Machine MachineWhereEveryStepSucceeds() {
    testing::Machine machine;
    machine.drives[0].identify = testing::IdentifyWith("SERIAL", "MODEL");
    machine.adapters = {{"eth0", "e1000e", {2, 0, 0, 0, 0, 1}, MIB_IF_TYPE_ETHERNET, "192.0.2.2", "255.255.255.0"},
                        {"eth1", "e1000e", {2, 0, 0, 0, 0, 2}, MIB_IF_TYPE_ETHERNET, "192.0.2.3", "255.255.255.0"}};
    machine.resolver = {{"TESTHOST", {"192.0.2.2"}}};
    return machine;
}

// The exports the Linux layer answers from its own readers, without the
// Windows calls: the map has no row for them.
const std::set<std::string> kAnsweredWithoutHostSystem = {"GetAdapterNum", "GetAdapterInfo"};

// Each export's logic, run as the export runs it.
const std::map<std::string, std::function<void(windows_layer::WindowsApi&)>> kExportLogic = {
    {"GetHardDiskNum", [](windows_layer::WindowsApi& s) { GetHardDiskNum(windows_layer::WindowsFacts(s).self()); }},
    {"GetHardDiskInfo",
     [](windows_layer::WindowsApi& s) {
         DiskRecord record{};
         GetHardDiskInfo(windows_layer::WindowsFacts(s).self(), record);
     }},
    {"GetAdapterNum", [](windows_layer::WindowsApi& s) { GetAdapterNum(windows_layer::WindowsFacts(s).self()); }},
    {"GetAdapterInfo",
     [](windows_layer::WindowsApi& s) {
         AdapterRecord record{};
         record.position = 1;
         GetAdapterInfo(windows_layer::WindowsFacts(s).self(), record);
     }},
    {"GetCPUInfo",
     [](windows_layer::WindowsApi& s) {
         ProcessorBuffer buffer{};
         GetCPUInfo(windows_layer::WindowsFacts(s).self(), buffer);
     }},
    {"GetMemoryInfo",
     [](windows_layer::WindowsApi& s) {
         MemoryBuffer buffer{};
         GetMemoryInfo(windows_layer::WindowsFacts(s).self(), buffer);
     }},
    {"GetHostName", [](windows_layer::WindowsApi& s) { GetHostName(windows_layer::WindowsFacts(s).self()); }},
    {"GetCurUserName", [](windows_layer::WindowsApi& s) { GetCurUserName(windows_layer::WindowsFacts(s).self()); }},
    {"GetIP", [](windows_layer::WindowsApi& s) { GetIP(windows_layer::WindowsFacts(s).self()); }},
};

class HostSystemMap : public ::testing::Test {
protected:
    void SetUp() override {
        rows = ReadMap(KELVORAN_HOST_SYSTEM_SOURCE, problem);
        // A fatal failure in SetUp keeps the test body from running, so a table that cannot be
        // read is reported once, with its reason.
        ASSERT_TRUE(problem.empty()) << problem;
    }
    std::string problem;
    std::map<std::string, MapRow> rows;
};

TEST_F(HostSystemMap, ListsEveryExportOnceWithItsLogic) {
    std::set<std::string> exports;
    for (const char* name : kExportNames) {
        if (!kAnsweredWithoutHostSystem.contains(name)) {
            exports.insert(name);
        }
    }
    std::set<std::string> listed;
    for (const auto& [name, row] : rows) {
        listed.insert(name);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(KELVORAN_SOURCE_DIR) / row.logic))
            << name << "'s logic " << row.logic;
        for (const std::string& file : row.answeredIn) {
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(KELVORAN_SOURCE_DIR) / "linux" / file))
                << name << " answered in " << file;
        }
    }
    EXPECT_EQ(listed, exports);
}

TEST_F(HostSystemMap, ListsTheCallsEachExportMakes) {
    ASSERT_EQ(kExportLogic.size(), kExportCount);
    for (const auto& [name, logic] : kExportLogic) {
        if (kAnsweredWithoutHostSystem.contains(name)) {
            continue;
        }
        std::set<std::string> made;
        {
            testing::ScriptedSystem system(MachineWhereEveryStepSucceeds());
            logic(system);
            for (const std::string& operation : system.operations()) {
                made.insert(operation);
            }
        }
        const auto row = rows.find(name);
        ASSERT_NE(row, rows.end()) << name;
        EXPECT_EQ(row->second.calls, made) << name;
    }
}

}  // namespace
}  // namespace kelvoran
