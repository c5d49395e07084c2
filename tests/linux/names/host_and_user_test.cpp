#include "names/host_and_user.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "linux_facts.h"
#include "records/identity/names.h"

namespace kelvoran::linux_layer {
namespace {

TEST(Names, AreTheKernelsHostNameAndTheEffectiveUsersEntry) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(KernelHostName(), names.nodename);
    const passwd* entry = getpwuid(geteuid());
    if (entry == nullptr) {
        GTEST_SKIP() << "this user has no entry in the user database";
    }
    EXPECT_EQ(EffectiveUserName(), entry->pw_name);
}

// A uid the user database does not know: no name, which the export gives
// as the empty text. Only root can take on another uid and come back.
TEST(Names, AUserWithoutAnEntryHasNoNameAndTheExportGivesItEmpty) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to change the effective user";
    }
    constexpr uid_t kUnnamed = 54321;
    if (getpwuid(kUnnamed) != nullptr) {
        GTEST_SKIP() << "uid " << kUnnamed << " has an entry on this machine";
    }
    ASSERT_EQ(seteuid(kUnnamed), 0);
    const auto name = EffectiveUserName();
    LinuxFacts facts;
    const std::string exported = GetCurUserName(facts);
    ASSERT_EQ(seteuid(0), 0);
    EXPECT_FALSE(name);
    EXPECT_EQ(exported, "");
}

}  // namespace
}  // namespace kelvoran::linux_layer
