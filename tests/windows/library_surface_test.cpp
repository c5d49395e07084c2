// The library's surface as a host meets it: which names resolve, and what
// loading and freeing the module does.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "loaded_library.h"
#include "witness.h"

namespace kelvoran::host_testing {
namespace {

constexpr const char* kExportNames[] = {
    "GetAdapterInfo", "GetAdapterNum", "GetCPUInfo", "GetCurUserName", "GetHardDiskInfo",
    "GetHardDiskNum", "GetHostName",   "GetIP",      "GetMemoryInfo",
};

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of("\\/")); }

std::string ModulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(module, path, sizeof(path));
    return path;
}

TEST(LibrarySurface, LoadsByFileNameFromTheHostsFolder) {
    const LoadedLibrary library;
    ASSERT_NE(library.module(), nullptr) << "LoadLibraryA(\"" << kLibraryFile << "\") failed with " << ::GetLastError();
    EXPECT_EQ(FolderOf(ModulePath(library.module())), FolderOf(ModulePath(nullptr)));
}

TEST(LibrarySurface, EveryExportResolvesByItsUndecoratedName) {
    const LoadedLibrary library;
    ASSERT_NE(library.module(), nullptr);
    std::set<FARPROC> addresses;
    for (const char* name : kExportNames) {
        const FARPROC address = ::GetProcAddress(library.module(), name);
        EXPECT_NE(address, nullptr) << name;
        addresses.insert(address);
    }
    EXPECT_EQ(addresses.size(), std::size(kExportNames)) << "two names resolve to one address";
    EXPECT_TRUE(ResolveExports(library).complete());
}

TEST(LibrarySurface, NoOtherNameResolves) {
    const LoadedLibrary library;
    ASSERT_NE(library.module(), nullptr);
    // A tenth export, decorated and case-changed forms of real ones, the
    // module entry and the C++ name of the logic behind GetIP.
    const char* const others[] = {
        "GetBiosInfo", "_GetIP",     "GetIP@0", "_GetIP@0",   "getip",
        "GETIP",       "GetCpuInfo", "DllMain", "DllMain@12", "_ZN8kelvoran5GetIPERNS_6SystemE",
    };
    for (const char* name : others) {
        EXPECT_EQ(::GetProcAddress(library.module(), name), nullptr) << name;
    }
}

TEST(LibrarySurface, OrdinalsReachOnlyTheNamedExports) {
    const LoadedLibrary library;
    ASSERT_NE(library.module(), nullptr);
    std::set<FARPROC> byName;
    for (const char* name : kExportNames) {
        byName.insert(::GetProcAddress(library.module(), name));
    }
    std::set<FARPROC> byOrdinal;
    for (WORD ordinal = 1; ordinal <= std::size(kExportNames); ++ordinal) {
        byOrdinal.insert(::GetProcAddress(library.module(), MAKEINTRESOURCEA(ordinal)));
    }
    EXPECT_EQ(byOrdinal, byName);
    EXPECT_EQ(::GetProcAddress(library.module(), MAKEINTRESOURCEA(std::size(kExportNames) + 1)), nullptr);
}

// Loading runs nothing of the library's own: no thread is started, and once
// freed the module is gone from the process.
TEST(LibrarySurface, LoadAndFreeWithoutCallsLeaveNothingBehind) {
    ASSERT_EQ(::GetModuleHandleA(kLibraryFile), nullptr) << "an earlier test still holds the module";
    const int threadsBefore = ThreadCount();
    ASSERT_GT(threadsBefore, 0);
    for (int round = 0; round < 2; ++round) {
        {
            const LoadedLibrary library;
            ASSERT_NE(library.module(), nullptr);
            EXPECT_EQ(::GetModuleHandleA(kLibraryFile), library.module());
            EXPECT_EQ(ThreadCount(), threadsBefore) << "loading started a thread";
        }
        EXPECT_EQ(::GetModuleHandleA(kLibraryFile), nullptr) << "round " << round;
        EXPECT_EQ(ThreadCount(), threadsBefore) << "a thread outlived the module";
    }
}

}  // namespace
}  // namespace kelvoran::host_testing
