// The rights note names what each step takes and exactly the ones missing.
#include <gtest/gtest.h>

#include "rights.h"

namespace kelvoran::inventory {
namespace {

std::vector<DriveRight> Rights(bool open, bool rawio, bool admin) {
    return {{"opening a drive", "write permission on its node", open},
            {"the ATA pass-through", "CAP_SYS_RAWIO", rawio},
            {"the NVMe identify", "CAP_SYS_ADMIN", admin}};
}

const std::string kTakes =
    "opening a drive takes write permission on its node, the ATA pass-through CAP_SYS_RAWIO, "
    "the NVMe identify CAP_SYS_ADMIN; the program ";

TEST(RightsNote, NamesEachStepAndWhatIsMissing) {
    const struct {
        std::vector<DriveRight> rights;
        std::string lacks;
    } cases[] = {
        {Rights(false, false, false), "lacks write permission on its node, CAP_SYS_RAWIO and CAP_SYS_ADMIN"},
        // An unprivileged user given CAP_SYS_RAWIO still cannot open a node it may not write.
        {Rights(false, true, false), "lacks write permission on its node and CAP_SYS_ADMIN"},
        {Rights(true, true, false), "lacks CAP_SYS_ADMIN"},
        {Rights(true, true, true), "lacks none of them"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RightsNote(c.rights), kTakes + c.lacks);
    }
}

TEST(DrivesNotes, SayWhatHappenedAndOnlyWhenThereIsSomethingToExplain) {
    const std::string refusal = "the system lists 1 whole disk; /dev/sda: Permission denied";
    EXPECT_EQ(UnopenedDrivesNote(refusal, Rights(false, true, true)),
              "no drive could be opened (" + refusal + "): " + kTakes + "lacks write permission on its node");
    EXPECT_EQ(UnopenedDrivesNote("", Rights(false, false, false)), "");  // no drive listed

    EXPECT_EQ(UnidentifiedDrivesNote(2, Rights(true, false, true)),
              "none of the 2 drives could be identified: " + kTakes + "lacks CAP_SYS_RAWIO");
    EXPECT_EQ(UnidentifiedDrivesNote(1, Rights(true, true, false)),
              "the drive could not be identified: " + kTakes + "lacks CAP_SYS_ADMIN");
    // Every right held: a drive without texts is no matter of rights.
    EXPECT_EQ(UnidentifiedDrivesNote(2, Rights(true, true, true)), "");
}

}  // namespace
}  // namespace kelvoran::inventory
