// What the user asked for on the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvoran::inventory {

struct Options {
    bool json = false;
    bool help = false;
    std::optional<std::string> library;  // unset: the default beside the program
};

struct ParsedCommandLine {
    Options options;
    std::string error;  // empty when the command line is usable
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageText(const std::string& defaultLibraryName);

}  // namespace kelvoran::inventory
