// What the user asked for on the command line, and how the program ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvoran::inventory {

enum class Format { Table, Json, Prometheus };

struct Options {
    Format format = Format::Table;
    std::optional<std::string> field;  // print only this fact
    bool sanitize = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> library;  // unset: the default beside the program
    std::optional<std::string> output;   // unset: standard output
};

struct ParsedCommandLine {
    Options options;
    std::string error;  // empty when the command line is usable
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// How the program ends; --help lists them, and so does the manual.
enum ExitCode : int {
    kPrinted = 0,
    kUsageError = 2,
    kLibraryNotLoaded = 3,
    kNamesMissing = 4,
    kOutputNotWritten = 5,
};

std::string UsageText(const std::string& defaultLibraryName);

}  // namespace kelvoran::inventory
