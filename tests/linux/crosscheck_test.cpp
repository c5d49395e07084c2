// The nine exports of libkelvoran.so, checked against the system's own
// tools on this machine. A tool that is missing skips its check; a figure
// that moves between two readings is compared with a tolerance.
#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kelvoran/kelvoran.h"
#include "kelvoran/loader.h"
#include "processor/processor_facts.h"
#include "records/machine/processor_record.h"
#include "support/expected_summary.h"

namespace kelvoran {
namespace {

// The output of a shell command that succeeded.
std::optional<std::string> Shell(const std::string& command) {
    // popen passes on standard output only; what the command writes to standard error goes to this
    // program's own unless the command redirects it.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string output;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0;) {
        output.append(chunk, got);
    }
    // pclose waits for the shell and returns its status, so a command that printed something and
    // then failed gives nothing. A success without output gives an empty string, which HasTool
    // relies on.
    return pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
}

bool HasTool(const std::string& tool) { return Shell("command -v " + tool + " >/dev/null 2>&1").has_value(); }

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test body itself.
#define SKIP_WITHOUT(tool)                                                       \
    do {                                                                         \
        if (!HasTool(tool)) {                                                    \
            GTEST_SKIP() << "'" << tool << "' is not installed on this machine"; \
        }                                                                        \
    } while (false)

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::vector<std::vector<std::string>> TabRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) {
            cells.push_back(cell);
        }
        // getline gives no cell for an empty last column.
        if (!line.empty() && line.back() == '\t') {
            cells.emplace_back();
        }
        rows.push_back(cells);
    }
    return rows;
}

// "f6:cb:d2:ad:2c:f1" as the adapter record prints it: "F6-CB-D2-AD-2C-F1".
std::string RecordStyleMac(std::string mac) {
    for (char& c : mac) {
        c = c == ':' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return mac;
}

std::string MaskOfPrefix(int prefix) {
    // Shifting a 32-bit value by 32 is undefined, so prefix 0 is handled apart. Prefix 20 shifts
    // by 12 and gives 0xFFFFF000, which prints as 255.255.240.0.
    const std::uint32_t mask = prefix == 0 ? 0 : ~0u << (32 - prefix);
    return std::to_string(mask >> 24) + "." + std::to_string((mask >> 16) & 0xFF) + "." +
           std::to_string((mask >> 8) & 0xFF) + "." + std::to_string(mask & 0xFF);
}

// Returns the value of the first line with this key, so for a per-processor key that of the first
// processor listed. A key without a value gives an empty string, a missing key gives nothing.
std::optional<std::string> CpuInfoField(const std::string& key) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, colon);
        // cpuinfo pads its keys with tabs before the colon. With the padding gone the comparison
        // can be exact, which keeps "model" from matching "model name".
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name == key) {
            const auto value = line.find_first_not_of(" \t", colon + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return std::nullopt;
}

std::optional<long long> MeminfoKibibytes(const std::string& name) {
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);) {
        // A match at position 0 is a prefix test, and the colon rules out longer names. stoll then
        // skips the blanks before the figure and stops at the unit after it.
        if (line.rfind(name + ":", 0) == 0) {
            return std::stoll(line.substr(name.size() + 1));
        }
    }
    return std::nullopt;
}

class CrossCheck : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test calls through the exports
    // of a library that did not load completely.
    void SetUp() override { ASSERT_TRUE(library.complete()) << library.reason(); }

    AdapterRecord Adapter(int position) const {
        AdapterRecord record{};
        record.position = position;
        library.exports().GetAdapterInfo(&record);
        return record;
    }
    // The function returns std::string by value, so this program and the library must agree on the
    // layout of that type.
    std::string String(const char* name) const { return library.Find<KelvoranGetStringFn>(name)(); }

    // libkelvoran.so, loaded by path as a host would load it.
    const loader::Library library{KELVORAN_LIBRARY};
};

TEST_F(CrossCheck, EveryExportIsFoundAndNothingElse) {
    for (const char* name : kExportNames) {
        EXPECT_NE(library.Find(name), nullptr) << name;
    }
    for (const char* name : {"AcquireAdapterList", "ExtractIdentifyText", "_ZN8kelvoran10HostSystem4selfEv",
                             "_ZN8kelvoran11linux_layer12CountAdaptersEv"}) {
        EXPECT_EQ(library.Find(name), nullptr) << name;
    }
}

TEST_F(CrossCheck, AdaptersMatchIpAddr) {
    SKIP_WITHOUT("ip");
    SKIP_WITHOUT("jq");
    const auto listed = Shell(
        "ip -j addr show | jq -r 'sort_by(.ifindex) | .[] | select(.link_type != \"loopback\") | "
        "(.addr_info | map(select(.family == \"inet\")) | .[0]) as $a | "
        "[.ifname, (.address // \"\"), (if $a then \"\\($a.local)\\t\\($a.prefixlen)\" else \"\\t\" end)] "
        "| join(\"\\t\")'");
    ASSERT_TRUE(listed);
    const auto rows = TabRows(*listed);
    ASSERT_EQ(library.exports().GetAdapterNum(), static_cast<int32_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 4u) << *listed;
        const AdapterRecord record = Adapter(static_cast<int>(i));
        EXPECT_STREQ(record.name, rows[i][0].c_str());
        if (rows[i][1].size() == 17) {
            EXPECT_STREQ(record.hardwareAddress, RecordStyleMac(rows[i][1]).c_str()) << rows[i][0];
        }
        // A link without an IPv4 address leaves both fields unwritten.
        EXPECT_STREQ(record.ipAddress, rows[i][2].c_str()) << rows[i][0];
        EXPECT_STREQ(record.subnetMask, rows[i][3].empty() ? "" : MaskOfPrefix(std::stoi(rows[i][3])).c_str())
            << rows[i][0];
    }
}

TEST_F(CrossCheck, GatewaysMatchIpRoute) {
    SKIP_WITHOUT("ip");
    SKIP_WITHOUT("jq");
    const auto listed = Shell(
        "ip -j route show default | jq -r '.[] | select(.dev) | [.dev, (.gateway // \"\"), "
        "((.metric // 0) | tostring)] | join(\"\\t\")'");
    ASSERT_TRUE(listed);
    std::map<std::string, std::pair<long, std::string>> best;  // device: metric, gateway
    for (const auto& row : TabRows(*listed)) {
        ASSERT_EQ(row.size(), 3u);
        const long metric = std::stol(row[2]);
        if (!best.contains(row[0]) || metric < best[row[0]].first) {
            best[row[0]] = {metric, row[1]};
        }
    }
    const int32_t count = library.exports().GetAdapterNum();
    for (int32_t i = 0; i < count; ++i) {
        const AdapterRecord record = Adapter(i);
        const auto found = best.find(record.name);
        // Without a default route, or one without a gateway, the field is unwritten.
        EXPECT_STREQ(record.gateway, found == best.end() ? "" : found->second.second.c_str()) << record.name;
    }
}

TEST_F(CrossCheck, MemoryMatchesMeminfo) {
    MemoryBuffer buffer{};
    const auto availableBefore = MeminfoKibibytes("MemAvailable");
    library.exports().GetMemoryInfo(&buffer);
    const auto availableAfter = MeminfoKibibytes("MemAvailable");
    const auto total = MeminfoKibibytes("MemTotal");
    ASSERT_TRUE(total && availableBefore && availableAfter);

    EXPECT_EQ(std::stoll(buffer.total), *total);
    // Available memory moves while the test runs: allow 64 MiB beyond the
    // two readings around the call.
    const long long tolerance = 64 * 1024;
    const long long available = std::stoll(buffer.available);
    EXPECT_GE(available, std::min(*availableBefore, *availableAfter) - tolerance);
    EXPECT_LE(available, std::max(*availableBefore, *availableAfter) + tolerance);
    // Both figures come from the same call, so they must add up to the total within 1 KiB, without
    // the wide tolerance used above.
    EXPECT_NEAR(std::stoll(buffer.used), *total - available, 1);
}

TEST_F(CrossCheck, ProcessorMatchesCpuinfoAndGetconf) {
    SKIP_WITHOUT("getconf");
    const auto online = Shell("getconf _NPROCESSORS_ONLN");
    ASSERT_TRUE(online);
    const auto modelName = CpuInfoField("model name");
    const auto vendor = CpuInfoField("vendor_id");
    const auto cpuMhz = CpuInfoField("cpu MHz");
    if (!modelName || !vendor || !cpuMhz) {
        GTEST_SKIP() << "this processor's cpuinfo has no x86 model name, vendor and clock";
    }
    std::ifstream base("/sys/devices/system/cpu/cpu0/cpufreq/base_frequency");
    std::ifstream maximum("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    long kilohertz = 0;
    const auto megahertz = (base >> kilohertz || maximum >> kilohertz)
                               ? static_cast<std::uint32_t>((kilohertz + 500) / 1000)
                               : static_cast<std::uint32_t>(std::lround(std::stod(*cpuMhz)));

    ProcessorBuffer buffer{};
    library.exports().GetCPUInfo(&buffer);

    // A name too long for its field leaves it empty; the other values are
    // written all the same.
    EXPECT_EQ(std::string(buffer.name), modelName->size() < kProcessorNameBytes ? *modelName : "");
    EXPECT_EQ(std::string(buffer.vendor), *vendor);
    const std::string family = " Family " + CpuInfoField("cpu family").value_or("?") + " Model " +
                               CpuInfoField("model").value_or("?") + " Stepping " +
                               CpuInfoField("stepping").value_or("?");
    EXPECT_TRUE(std::string(buffer.identifier).ends_with(family)) << buffer.identifier;
    EXPECT_EQ(std::string(buffer.summary), testing::ExpectedProcessorSummary(megahertz, std::stoul(*online)));
}

TEST_F(CrossCheck, NamesMatchHostnameAndId) {
    SKIP_WITHOUT("hostname");
    SKIP_WITHOUT("id");
    const auto hostname = Shell("hostname");
    ASSERT_TRUE(hostname);
    EXPECT_EQ(String("GetHostName"), FirstLine(*hostname));
    // id fails for a user the user database does not know; the name is then empty.
    const auto user = Shell("id -un 2>/dev/null");
    EXPECT_EQ(String("GetCurUserName"), user ? FirstLine(*user) : "");
}

TEST(ProcessorCount, IsTheMachinesWhateverThisThreadMayRunOn) {
    SKIP_WITHOUT("getconf");
    const auto online = Shell("getconf _NPROCESSORS_ONLN");
    ASSERT_TRUE(online);
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &original)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const auto processors = linux_layer::ReadProcessorFacts().logicalProcessors;
    ASSERT_EQ(sched_setaffinity(0, sizeof(original), &original), 0);
    EXPECT_EQ(processors, std::stoul(*online));
}

TEST_F(CrossCheck, AddressMatchesGetentOfTheHostName) {
    SKIP_WITHOUT("getent");
    SKIP_WITHOUT("hostname");
    const auto hostname = Shell("hostname");
    ASSERT_TRUE(hostname);
    // getent fails for a name that does not resolve; GetIP is then empty.
    const auto resolved = Shell("getent ahostsv4 '" + FirstLine(*hostname) + "'");
    // getent prints an address, blanks and a socket type on each line, and repeats an address for
    // several types. The text before the first blank of the first line is the first address.
    const std::string expected = resolved ? FirstLine(*resolved).substr(0, FirstLine(*resolved).find(' ')) : "";
    EXPECT_EQ(String("GetIP"), expected);
}

TEST_F(CrossCheck, ExportsAnswerAlikeTwiceInARowAndOnManyThreadsAtOnce) {
    const std::string host = String("GetHostName");
    const std::string user = String("GetCurUserName");
    const std::string address = String("GetIP");
    const auto adapterNum = library.exports().GetAdapterNum;
    const int32_t adapters = adapterNum();
    // Adapter() zeroes the record before the call, so bytes the library does not write are equal
    // in both records and the memcmp below can cover the whole record.
    const AdapterRecord first = Adapter(0);

    constexpr int kThreads = 8;
    // Each thread writes only to its own element, so the counters need no lock. They are read
    // after all threads have been joined.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const AdapterRecord again = Adapter(0);
                mismatches[t] += String("GetHostName") != host;
                mismatches[t] += String("GetCurUserName") != user;
                mismatches[t] += String("GetIP") != address;
                mismatches[t] += adapterNum() != adapters;
                mismatches[t] += std::memcmp(&again, &first, sizeof(first)) != 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
    }
}

}  // namespace
}  // namespace kelvoran
