#include "names/host_and_user.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace kelvoran::linux_layer {

namespace {

constexpr std::size_t kFirstEntryBuffer = 1024;
constexpr std::size_t kLargestEntryBuffer = 1 << 20;

}  // namespace

std::optional<std::string> KernelHostName() {
    utsname names{};
    if (uname(&names) != 0) {
        return std::nullopt;
    }
    return std::string(names.nodename);
}

std::optional<std::string> EffectiveUserName() {
    const uid_t user = geteuid();
    // The entry's strings live in a buffer of the caller's; a database
    // with long entries asks for a larger one with ERANGE.
    for (std::size_t bytes = kFirstEntryBuffer; bytes <= kLargestEntryBuffer; bytes *= 4) {
        std::vector<char> buffer(bytes);
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) {
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_name == nullptr) {
            return std::nullopt;
        }
        return std::string(found->pw_name);
    }
    return std::nullopt;
}

}  // namespace kelvoran::linux_layer
