// The library's surface as a host meets it: which names resolve, and what
// loading and freeing the module does.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <set>
#include <string>

#include "kelvoran/loader.h"
#include "witness.h"

namespace kelvoran::host_testing {
namespace {

using loader::Library;

// Found the way a host finds it: by file name, from the program's folder.
const char* const kLibraryFile = loader::LibraryFileName();

HMODULE ModuleOf(const Library& library) { return static_cast<HMODULE>(library.module()); }

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of("\\/")); }

std::string ModulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(module, path, sizeof(path));
    return path;
}

TEST(LibrarySurface, LoadsByFileNameFromTheHostsFolder) {
    const Library library(kLibraryFile);
    ASSERT_TRUE(library.loaded()) << library.reason();
    EXPECT_EQ(FolderOf(ModulePath(ModuleOf(library))), FolderOf(ModulePath(nullptr)));
}

TEST(LibrarySurface, EveryExportResolvesByItsUndecoratedName) {
    const Library library(kLibraryFile);
    ASSERT_TRUE(library.loaded()) << library.reason();
    std::set<FARPROC> addresses;
    for (const char* name : kExportNames) {
        const FARPROC address = ::GetProcAddress(ModuleOf(library), name);
        EXPECT_NE(address, nullptr) << name;
        addresses.insert(address);
    }
    EXPECT_EQ(addresses.size(), std::size(kExportNames)) << "two names resolve to one address";
    EXPECT_TRUE(library.complete()) << library.reason();
}

TEST(LibrarySurface, NoOtherNameResolves) {
    const Library library(kLibraryFile);
    ASSERT_TRUE(library.loaded()) << library.reason();
    // A tenth export, decorated and case-changed forms of real ones, the
    // module entry and the C++ name of the logic behind GetIP.
    const char* const others[] = {
        "GetBiosInfo", "_GetIP",     "GetIP@0", "_GetIP@0",   "getip",
        "GETIP",       "GetCpuInfo", "DllMain", "DllMain@12", "_ZN8kelvoran5GetIPERNS_6SystemE",
    };
    for (const char* name : others) {
        EXPECT_EQ(::GetProcAddress(ModuleOf(library), name), nullptr) << name;
    }
}

TEST(LibrarySurface, OrdinalsReachOnlyTheNamedExports) {
    const Library library(kLibraryFile);
    ASSERT_TRUE(library.loaded()) << library.reason();
    std::set<FARPROC> byName;
    for (const char* name : kExportNames) {
        byName.insert(::GetProcAddress(ModuleOf(library), name));
    }
    std::set<FARPROC> byOrdinal;
    for (WORD ordinal = 1; ordinal <= std::size(kExportNames); ++ordinal) {
        byOrdinal.insert(::GetProcAddress(ModuleOf(library), MAKEINTRESOURCEA(ordinal)));
    }
    EXPECT_EQ(byOrdinal, byName);
    EXPECT_EQ(::GetProcAddress(ModuleOf(library), MAKEINTRESOURCEA(std::size(kExportNames) + 1)), nullptr);
}

// Loading runs nothing of the library's own: no thread is started, and once
// freed the module is gone from the process.
TEST(LibrarySurface, LoadAndFreeWithoutCallsLeaveNothingBehind) {
    ASSERT_EQ(::GetModuleHandleA(kLibraryFile), nullptr) << "an earlier test still holds the module";
    const int threadsBefore = ThreadCount();
    ASSERT_GT(threadsBefore, 0);
    for (int round = 0; round < 2; ++round) {
        {
            const Library library(kLibraryFile);
            ASSERT_TRUE(library.loaded()) << library.reason();
            EXPECT_EQ(::GetModuleHandleA(kLibraryFile), ModuleOf(library));
            EXPECT_EQ(ThreadCount(), threadsBefore) << "loading started a thread";
        }
        EXPECT_EQ(::GetModuleHandleA(kLibraryFile), nullptr) << "round " << round;
        EXPECT_EQ(ThreadCount(), threadsBefore) << "a thread outlived the module";
    }
}

}  // namespace
}  // namespace kelvoran::host_testing
