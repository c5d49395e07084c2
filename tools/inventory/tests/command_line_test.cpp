/*
 * Checks how ParseCommandLine turns an argument list into options or an error text, and that the
 * usage text names its exit statuses. The error string is empty on success, and a rejected list is
 * judged by that string alone. Messages are compared whole, so rewording one means changing its
 * row here too.
 */
#include <gtest/gtest.h>

#include "command_line.h"

namespace kelvoran::inventory {
namespace {

TEST(ParseCommandLine, TakesEachOptionInBothSpellings) {
    // Mixes "--name=value" with "--name value" in one call. --field comes twice and keeps both
    // names in the order given, where a repeated --output or --library is an error.
    const ParsedCommandLine parsed = ParseCommandLine({"--field=memory.total", "--sanitize", "--library", "x.so",
                                                       "--output=a.prom", "--version", "--field", "computerName"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.fields, (std::vector<std::string>{"memory.total", "computerName"}));
    EXPECT_TRUE(parsed.options.sanitize);
    EXPECT_EQ(parsed.options.library, "x.so");
    EXPECT_EQ(parsed.options.output, "a.prom");
    EXPECT_TRUE(parsed.options.version);

    EXPECT_EQ(ParseCommandLine({"--format=json"}).options.format, Format::Json);
    EXPECT_EQ(ParseCommandLine({"--format", "prometheus"}).options.format, Format::Prometheus);
    EXPECT_EQ(ParseCommandLine({"--json"}).options.format, Format::Json);
    EXPECT_EQ(ParseCommandLine({}).options.format, Format::Table);
}

TEST(ParseCommandLine, RejectsWhatItCannotUse) {
    // A missing value is reported before a repeat: "--library a.so --library" gets the "needs a
    // path" message, not "given twice". Repeating the same value is still an error.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--jsn"}, "unknown argument '--jsn' (see --help)"},
        {{"--format"}, "--format needs table, json or prometheus"},
        {{"--format="}, "--format needs table, json or prometheus"},
        {{"--format", "xml"}, "unknown format 'xml' (table, json or prometheus)"},
        {{"--field"}, "--field needs a name"},
        {{"--library="}, "--library needs a path or a file name"},
        {{"--output"}, "--output needs a path"},
        {{"--library", "a.so", "--library"}, "--library needs a path or a file name"},
        {{"--json", "extra"}, "unknown argument 'extra' (see --help)"},
        // One value each: a second one would silently drop the first.
        {{"--output", "a", "--output=b"}, "--output given twice"},
        {{"--library=a.so", "--library", "a.so"}, "--library given twice"},
        {{"--format=json", "--format", "json"}, "--format given twice (--json is --format json)"},
        {{"--format=prometheus", "--json"}, "--format given twice (--json is --format json)"},
        {{"--json", "--json"}, "--format given twice (--json is --format json)"},
        // --field prints plain text in every format; one named with it is not what it prints.
        {{"--field", "userName", "--format=json"}, "--field prints plain values and takes no --format or --json"},
        {{"--json", "--field", "userName"}, "--field prints plain values and takes no --format or --json"},
    };
    for (const auto& c : cases) {
        // front() labels a failing row, so each row needs at least one argument.
        EXPECT_EQ(ParseCommandLine(c.arguments).error, c.error) << c.arguments.front();
    }
}

TEST(UsageText, ListsEveryExitStatus) {
    const std::string usage = UsageText("libkelvoran.so", true);
    // Each entry is searched for on its own as a substring, so the order of the lines and any text
    // after them may change without failing the test.
    for (const char* line :
         {"  0  the inventory was printed", "  2  usage error", "  3  the library could not be loaded",
          "  4  the library lacks one of its nine names", "  5  the output could not be written"}) {
        EXPECT_NE(usage.find(line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace kelvoran::inventory
