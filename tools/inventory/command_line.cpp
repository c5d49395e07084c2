#include "command_line.h"

#include <string_view>

namespace kelvoran::inventory {

namespace {

struct ValueOption {
    std::string_view name;
    std::string_view missing;  // the error when no value follows
    std::string_view twice;    // the error when it is given again; empty: repeatable
};

constexpr ValueOption kLibraryOption{"--library", "--library needs a path or a file name", "--library given twice"};
constexpr ValueOption kFormatOption{"--format", "--format needs table, json or prometheus",
                                    "--format given twice (--json is --format json)"};
constexpr ValueOption kFieldOption{"--field", "--field needs a name", ""};
constexpr ValueOption kOutputOption{"--output", "--output needs a path", "--output given twice"};

// "--name VALUE" or "--name=VALUE"; false when the argument is not this option.
bool TakeValue(const ValueOption& option, const std::vector<std::string>& arguments, std::size_t& i,
               std::optional<std::string>& value, std::string& error) {
    const std::string& argument = arguments[i];
    const bool given = value.has_value();
    if (argument == option.name) {
        if (i + 1 == arguments.size()) {
            error = option.missing;
            return true;
        }
        value = arguments[++i];
    } else if (argument.starts_with(std::string(option.name) + "=")) {
        value = argument.substr(option.name.size() + 1);
    } else {
        return false;
    }
    if (value->empty()) {
        error = option.missing;
    } else if (given && !option.twice.empty()) {
        error = option.twice;
    }
    return true;
}

// Names match exactly, case included, so "JSON" gives nullopt and ends as an unknown format.
std::optional<Format> FormatNamed(const std::string& name) {
    if (name == "table") {
        return Format::Table;
    }
    if (name == "json") {
        return Format::Json;
    }
    if (name == "prometheus") {
        return Format::Prometheus;
    }
    return std::nullopt;
}

}  // namespace

// Each of --format (or --json), --library and --output takes one value: a
// second one is refused, since taking either would silently drop the other.
// --field prints plain values, so it takes no format.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    Options& options = parsed.options;
    std::string& error = parsed.error;
    std::optional<std::string> format;
    for (std::size_t i = 0; i < arguments.size() && error.empty(); ++i) {
        const std::string& argument = arguments[i];
        std::optional<std::string> field;
        if (argument == "--json") {
            if (format) {
                error = kFormatOption.twice;
            }
            format = "json";
        } else if (argument == "--sanitize") {
            options.sanitize = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (TakeValue(kLibraryOption, arguments, i, options.library, error) ||
                   TakeValue(kOutputOption, arguments, i, options.output, error) ||
                   TakeValue(kFormatOption, arguments, i, format, error)) {
        } else if (TakeValue(kFieldOption, arguments, i, field, error)) {
            if (error.empty()) {
                options.fields.push_back(*field);
            }
        } else {
            error = "unknown argument '" + argument + "' (see --help)";
        }
    }
    if (!error.empty() || !format) {
        return parsed;
    }
    if (const auto named = FormatNamed(*format); !named) {
        error = "unknown format '" + *format + "' (table, json or prometheus)";
    } else if (!options.fields.empty()) {
        error = "--field prints plain values and takes no --format or --json";
    } else {
        options.format = *named;
    }
    return parsed;
}

std::string UsageText(const std::string& libraryFile, bool fallsBackToInstalled) {
    return "Usage: kelvoran-inventory [--format table|json|prometheus | --json | --field NAME...]\n"
           "                          [--sanitize] [--library NAME] [--output PATH]\n"
           "       kelvoran-inventory --version | --help | -h\n"
           "Prints the inventory of this machine as the Kelvoran library reports it.\n"
           "\n"
           "  --format FORMAT  table (the default, in the locale's character set; on\n"
           "                   Windows in the console's, or UTF-8 into a file or pipe),\n"
           "                   json (one object, UTF-8) or prometheus (text exposition)\n"
           "  --json           the same as --format json\n"
           "  --field NAME     print one fact of the JSON document as plain text, in the\n"
           "                   table's character set, by its dotted path: computerName,\n"
           "                   memory.total, adapters.0.ipAddress; repeated, each fact\n"
           "                   on its own line in the order given, a backslash, line\n"
           "                   end or other control character in it written as \\\\,\n"
           "                   \\n, \\r, \\t or \\xHH; takes no --format\n"
           "  --sanitize       mask what identifies the machine and its user: the host\n"
           "                   name (whole), the user name, IP addresses and gateways,\n"
           "                   serial numbers, hardware addresses, adapter names made of\n"
           "                   one (enx..., wlx...) or of a GUID; in their own fields and\n"
           "                   wherever they appear inside other texts, in every spelling;\n"
           "                   and every IP address, hardware address and GUID in any\n"
           "                   text, whoever's it is, each keeping its shape\n"
           "  --library NAME   load the library from NAME: a path, or a bare file name\n"
           "                   that the system searches for as for any library\n"
           "                   (default: " +
           libraryFile +
           (fallsBackToInstalled ? " from this program's folder\n"
                                   "                   when a copy is there, as in a build tree, else the\n"
                                   "                   installed one, which the dynamic linker finds)\n"
                                 : " from this program's folder)\n") +
           "  --output PATH    write to PATH instead of standard output: to a new file in\n"
           "                   PATH's folder, flushed to the disk, then renamed over PATH,\n"
           "                   so readers see the old file or the new one whole (on\n"
           "                   Linux with mode 0644 whatever the umask)\n"
           "  --version        print the program's version\n"
           "  --help, -h       show this help\n"
           "--format (or --json), --library and --output may each be given once.\n"
           "\n"
           "Exit status:\n"
           "  " +
           std::to_string(kPrinted) +
           "  the inventory was printed\n"
           "  " +
           std::to_string(kUsageError) +
           "  usage error: a bad or repeated option, or a field the inventory lacks\n"
           "  " +
           std::to_string(kLibraryNotLoaded) +
           "  the library could not be loaded\n"
           "  " +
           std::to_string(kNamesMissing) +
           "  the library lacks one of its nine names\n"
           "  " +
           std::to_string(kOutputNotWritten) + "  the output could not be written\n";
}

}  // namespace kelvoran::inventory
