// The loader on the built library, on a stand-in that lacks seven exports,
// and on a file that does not exist.
#include "kelvoran/loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvoran::loader {
namespace {

// A complete load leaves reason() empty, so that text can be read as a failure message without a
// separate flag.
TEST(Loader, ResolvesEveryExportOfTheBuiltLibrary) {
    const Library library(KELVORAN_LIBRARY);
    ASSERT_TRUE(library.loaded()) << library.reason();
    EXPECT_TRUE(library.complete());
    EXPECT_TRUE(library.missing().empty());
    EXPECT_EQ(library.reason(), "");
    // The typed pointer and the one found by name must be the same function; the cast to
    // AnyFunction gives both one type to compare.
    EXPECT_EQ(reinterpret_cast<AnyFunction>(library.exports().GetIP), library.Find("GetIP"));
    EXPECT_EQ(reinterpret_cast<AnyFunction>(library.exports().GetMemoryInfo), library.Find("GetMemoryInfo"));
    // A name the library does not export gives null rather than a failure.
    EXPECT_EQ(library.Find("GetBiosInfo"), nullptr);
}

TEST(Loader, NamesEachMissingExportInTheListsOrder) {
    const Library library(KELVORAN_PARTIAL_LIBRARY);
    // Being loaded and being complete are separate answers: a library that lacks exports stays
    // loaded and usable.
    ASSERT_TRUE(library.loaded()) << library.reason();
    EXPECT_FALSE(library.complete());
    // Vectors compare element by element, so a change in the order of the export list fails here,
    // and in the joined reason below.
    EXPECT_EQ(library.missing(),
              (std::vector<std::string>{"GetAdapterInfo", "GetCPUInfo", "GetCurUserName", "GetHardDiskInfo",
                                        "GetHostName", "GetIP", "GetMemoryInfo"}));
    EXPECT_EQ(library.reason(), std::string(KELVORAN_PARTIAL_LIBRARY) +
                                    " does not export GetAdapterInfo, GetCPUInfo, GetCurUserName, GetHardDiskInfo, "
                                    "GetHostName, GetIP, GetMemoryInfo");
    // What it has still resolves, and answers.
    ASSERT_NE(library.exports().GetHardDiskNum, nullptr);
    // The partial library returns a fixed 3, which shows that the pointer reaches its function and
    // not just some address.
    EXPECT_EQ(library.exports().GetHardDiskNum(), 3);
    EXPECT_EQ(library.exports().GetIP, nullptr);
}

TEST(Loader, AFileThatCannotBeOpenedGivesTheSystemsReason) {
    const std::string path = std::string(KELVORAN_MISSING_LIBRARY);
    const Library library(path);
    EXPECT_FALSE(library.loaded());
    EXPECT_FALSE(library.complete());
    EXPECT_EQ(library.module(), nullptr);
    EXPECT_EQ(library.Find("GetIP"), nullptr);
    EXPECT_EQ(library.exports().GetHardDiskNum, nullptr);
    const std::string prefix = "cannot load " + path + ": ";
    const std::string reason = library.reason();
    // The text after the prefix comes from the system and may vary, so the test asks only that
    // there is some.
    ASSERT_GT(reason.size(), prefix.size()) << reason;
    EXPECT_EQ(reason.substr(0, prefix.size()), prefix);
}

}  // namespace
}  // namespace kelvoran::loader
