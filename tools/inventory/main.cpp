// kelvoran-inventory: loads the library by file name, calls its nine exports
// and prints what they report about this machine.
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "exports.h"
#include "inventory.h"
#include "library.h"
#include "report.h"
#include "text.h"

namespace {

using namespace kelvoran::inventory;

constexpr const char* kProgram = "kelvoran-inventory";

int Fail(const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", kProgram, reason.c_str());
    return 1;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

bool Print(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

int Run(const Options& options) {
    const std::string path = options.library.value_or(DefaultLibraryPath());
    // Paths come from the system in its own code page, like its other texts.
    const std::string shownPath = SystemTextToUtf8(path);

    const LoadedLibrary library(path);
    if (!library.loaded()) {
        return Fail("cannot load " + shownPath + ": " + library.failure());
    }
    const ResolvedExports resolved = ResolveExports(library);
    if (!resolved.missing.empty()) {
        return Fail(shownPath + " does not export " + Joined(resolved.missing));
    }

    const Inventory inventory = TakeInventory(resolved.exports);
    if (!Print(options.json ? FormatJson(inventory) : FormatTable(inventory))) {
        return Fail("cannot write the inventory");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareUtf8Output();
    const ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        Fail(parsed.error);
        return 2;
    }
    if (parsed.options.help) {
        return Print(UsageText(LibraryFileName())) ? 0 : 1;
    }
    return Run(parsed.options);
}
