// What the user asked for on the command line, and how the program ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvoran::inventory {

enum class Format { Table, Json, Prometheus };

struct Options {
    Format format = Format::Table;
    std::vector<std::string> fields;  // print only these facts, in this order
    bool sanitize = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> library;  // unset: the loader's default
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

// The library the program loads when given none: the file of that name in
// the program's folder, else, when the system searches, the installed one.
std::string UsageText(const std::string& libraryFile, bool fallsBackToInstalled);

}  // namespace kelvoran::inventory
