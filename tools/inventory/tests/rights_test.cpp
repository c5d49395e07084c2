// The rights note names what each step takes and exactly the ones missing.
#include <gtest/gtest.h>

#include "rights.h"

namespace kelvoran::inventory {
namespace {

TEST(RightsNote, NamesEachStepAndWhatIsMissing) {
    const auto rights = [](bool open, bool rawio, bool admin) {
        return std::vector<DriveRight>{{"opening a drive", "write permission on its node", open},
                                       {"the ATA pass-through", "CAP_SYS_RAWIO", rawio},
                                       {"the NVMe identify", "CAP_SYS_ADMIN", admin}};
    };
    const std::string takes =
        "opening a drive takes write permission on its node, the ATA pass-through CAP_SYS_RAWIO, "
        "the NVMe identify CAP_SYS_ADMIN; the program ";
    const struct {
        std::vector<DriveRight> rights;
        std::string lacks;
    } cases[] = {
        {rights(false, false, false), "lacks write permission on its node, CAP_SYS_RAWIO and CAP_SYS_ADMIN"},
        // An unprivileged user given CAP_SYS_RAWIO still cannot open a node it may not write.
        {rights(false, true, false), "lacks write permission on its node and CAP_SYS_ADMIN"},
        {rights(true, true, false), "lacks CAP_SYS_ADMIN"},
        {rights(true, true, true), "lacks none of them"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RightsNote(c.rights), takes + c.lacks);
    }
}

TEST(UnopenedDrivesNote, SaysNothingWhenNoDriveIsListed) { EXPECT_EQ(UnopenedDrivesNote(""), ""); }

TEST(UnidentifiedDrivesNote, SaysNothingWhenEveryDriveWasIdentified) { EXPECT_EQ(UnidentifiedDrivesNote(0, 2), ""); }

}  // namespace
}  // namespace kelvoran::inventory
