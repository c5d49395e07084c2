#include "command_line.h"

namespace kelvoran::inventory {

namespace {

constexpr std::string_view kLibraryOption = "--library";

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    Options& options = parsed.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--json") {
            options.json = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == kLibraryOption) {
            if (i + 1 == arguments.size()) {
                parsed.error = "--library needs a path";
                return parsed;
            }
            options.library = arguments[++i];
        } else if (argument.starts_with(std::string(kLibraryOption) + "=")) {
            options.library = argument.substr(kLibraryOption.size() + 1);
        } else {
            parsed.error = "unknown argument '" + argument + "' (see --help)";
            return parsed;
        }
    }
    if (options.library && options.library->empty()) {
        parsed.error = "--library needs a path";
    }
    return parsed;
}

std::string UsageText(const std::string& defaultLibraryName) {
    return "Usage: kelvoran-inventory [--json] [--library PATH]\n"
           "Prints the inventory of this machine as the Kelvoran library reports it.\n"
           "\n"
           "  --json          print one JSON object instead of a table\n"
           "  --library PATH  load the library from PATH (default: " +
           defaultLibraryName +
           " beside this program)\n"
           "  --help          show this help\n";
}

}  // namespace kelvoran::inventory
