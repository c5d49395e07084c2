// kelvoran-inventory: loads the library by file name, calls its nine exports
// and prints what they report about this machine.
#include <algorithm>
#include <clocale>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "drive_refusal.h"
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

void Note(const std::string& text) {
    WriteStandardStream(StandardStream::Error, std::string(kProgram) + ": " + text + "\n");
}

int Fail(ExitCode code, const std::string& reason) {
    Note(reason);
    return code;
}

int PrintOrFail(const std::string& text) {
    const std::string failure = WriteStandardStream(StandardStream::Output, text);
    return failure.empty() ? kPrinted : Fail(kOutputNotWritten, "cannot write the standard output: " + failure);
}

// Standard output, or the file the user named, replaced whole.
int Deliver(const Options& options, const std::string& text) {
    if (!options.output) {
        return PrintOrFail(text);
    }
    const std::string failure = WriteFileAtomically(*options.output, text);
    return failure.empty() ? kPrinted : Fail(kOutputNotWritten, SystemTextToUtf8(failure));
}

// Every format holds the drives; of the fields, those under disks and the count.
bool AsksForDrives(const Options& options) {
    if (options.fields.empty()) {
        return true;
    }
    for (const std::string& field : options.fields) {
        if (field == "diskCount" || field == "disks" || field.starts_with("disks.")) {
            return true;
        }
    }
    return false;
}

// Why drive facts are missing: when none opened, what the system said and
// which right the program lacks; when none of those that opened was
// identified, the right their identify commands take that it lacks.
void ExplainMissingDrives(const Options& options, const Inventory& inventory) {
    if (!AsksForDrives(options)) {
        return;
    }
    std::string note;
    if (inventory.diskCount == 0) {
        const std::string refusal = SystemTextToUtf8(DriveRefusal());
        note = UnopenedDrivesNote(refusal, DriveRights(refusal));
    } else if (std::none_of(inventory.disks.begin(), inventory.disks.end(),
                            [](const Disk& disk) { return disk.identified; })) {
        note = UnidentifiedDrivesNote(inventory.disks.size(), DriveRights(""));
    }
    if (!note.empty()) {
        Note(note);
    }
}

// The table and plain fields are printed in the character set they are read
// in; JSON and Prometheus output are UTF-8 whatever the locale, so they skip
// loading it.
Charset TextCharset(const Options& options) {
    std::setlocale(LC_CTYPE, "");
    return options.output ? FileCharset() : TerminalCharset();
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
    return FormatTable(inventory, TextCharset(options));
}

int DeliverFields(const Options& options, const Inventory& inventory) {
    std::string text;
    for (const std::string& field : options.fields) {
        const auto value = FormatField(inventory, field);
        if (!value) {
            return Fail(kUsageError, "the inventory has no field '" + field + "' (see --help)");
        }
        text += *value + "\n";
    }
    return Deliver(options, Encoded(TextCharset(options), text));
}

int Run(const Options& options) {
    const loader::Library library =
        options.library ? loader::Library::Named(*options.library) : loader::Library::Default();
    if (!library.complete()) {
        // The path and the system's reason are in its own code page, like its other texts.
        return Fail(library.loaded() ? kNamesMissing : kLibraryNotLoaded, SystemTextToUtf8(library.reason()));
    }

    Inventory inventory = TakeInventory(library.exports());
    ExplainMissingDrives(options, inventory);
    inventory.library = IdentifyLibrary(reinterpret_cast<loader::AnyFunction>(library.exports().GetHardDiskNum));
    if (options.sanitize) {
        inventory = Sanitized(std::move(inventory));
    }
    if (!options.fields.empty()) {
        return DeliverFields(options, inventory);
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
        return PrintOrFail(UsageText(loader::LibraryFileName(), loader::DefaultFallsBackToInstalled()));
    }
    if (parsed.options.version) {
        return PrintOrFail(std::string(kProgram) + " " + ToolVersion() + "\n");
    }
    return Run(parsed.options);
}
