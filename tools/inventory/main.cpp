// kelvoran-inventory: loads the library by file name, calls its nine exports
// and prints what they report about this machine.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "inventory.h"
#include "kelvoran/loader.h"
#include "library_identity.h"
#include "output_file.h"
#include "report.h"
#include "rights.h"
#include "sanitize.h"
#include "text.h"
#include "version.h"

namespace {

using namespace kelvoran::inventory;
namespace loader = kelvoran::loader;

constexpr const char* kProgram = "kelvoran-inventory";

int Fail(ExitCode code, const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", kProgram, reason.c_str());
    return code;
}

bool Print(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

int PrintOrFail(const std::string& text) {
    return Print(text) ? kPrinted : Fail(kOutputNotWritten, "cannot write the output");
}

// Standard output, or the file the user named, replaced whole.
int Deliver(const Options& options, const std::string& text) {
    if (!options.output) {
        return PrintOrFail(text);
    }
    const std::string failure = WriteFileAtomically(*options.output, text);
    return failure.empty() ? kPrinted : Fail(kOutputNotWritten, SystemTextToUtf8(failure));
}

void HintAtDriveRights(const Inventory& inventory) {
    if (inventory.diskCount == 0 && LacksDriveRights()) {
        std::fprintf(stderr, "%s: no drive could be opened; opening drives needs %s\n", kProgram, DriveRightsNeeded());
    }
}

std::string Rendered(const Options& options, const Inventory& inventory) {
    switch (options.format) {
    case Format::Json:
        return FormatJson(inventory);
    case Format::Prometheus:
        return FormatPrometheus(inventory);
    case Format::Table:
        break;
    }
    // Only the table is printed in the terminal's character set; JSON and
    // Prometheus output are UTF-8 whatever the locale, so they skip loading
    // it.
    std::setlocale(LC_CTYPE, "");
    return FormatTable(inventory, TerminalCharset());
}

int Run(const Options& options) {
    const loader::Library library = options.library ? loader::Library(*options.library) : loader::Library::Default();
    if (!library.complete()) {
        // The path and the system's reason are in its own code page, like its other texts.
        return Fail(library.loaded() ? kNamesMissing : kLibraryNotLoaded, SystemTextToUtf8(library.reason()));
    }

    Inventory inventory = TakeInventory(library.exports());
    inventory.library = IdentifyLibrary(reinterpret_cast<loader::AnyFunction>(library.exports().GetHardDiskNum));
    HintAtDriveRights(inventory);
    if (options.sanitize) {
        inventory = Sanitized(std::move(inventory));
    }
    if (options.field) {
        const auto value = FormatField(inventory, *options.field);
        if (!value) {
            return Fail(kUsageError, "the inventory has no field '" + *options.field + "' (see --help)");
        }
        return Deliver(options, *value + "\n");
    }
    return Deliver(options, Rendered(options, inventory));
}

}  // namespace

int main(int argc, char** argv) {
    PrepareOutput();
    const ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        return Fail(kUsageError, parsed.error);
    }
    if (parsed.options.help) {
        return PrintOrFail(UsageText(loader::LibraryFileName()));
    }
    if (parsed.options.version) {
        return PrintOrFail(std::string(kProgram) + " " + ToolVersion() + "\n");
    }
    return Run(parsed.options);
}
