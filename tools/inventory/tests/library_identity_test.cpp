/*
 * Checks how a version is read from a shared object's file name: what follows ".so." must be
 * numbers joined by dots, and a missing, unfinished or non-numeric ending gives no version rather
 * than a partial one.
 */
#include <gtest/gtest.h>

#include "library_identity.h"

namespace kelvoran::inventory {
namespace {

TEST(VersionFromSharedObjectName, TakesTheNumbersAfterSo) {
    const struct {
        const char* name;
        std::optional<std::string> version;
    } cases[] = {
        {"libkelvoran.so.1.2.0", "1.2.0"},      {"libkelvoran.so.1", "1"},
        {"libkelvoran.so", std::nullopt},       {"libkelvoran.so.", std::nullopt},
        {"libkelvoran.so.1.", std::nullopt},    {"libkelvoran.so.old", std::nullopt},
        {"inventory_fixture.so", std::nullopt}, {"Kelvoran.dll", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionFromSharedObjectName(c.name), c.version) << c.name;
    }
}

}  // namespace
}  // namespace kelvoran::inventory
