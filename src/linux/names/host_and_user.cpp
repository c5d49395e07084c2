#include "names/host_and_user.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace kelvoran::linux_layer {

namespace {

constexpr std::size_t kFirstEntryBuffer = 1024;
constexpr std::size_t kLargestEntryBuffer = 1 << 20;

enum class Lookup { kFound, kNone, kLarger };

// The user's entry looked up with its strings in `buffer`.
Lookup LookUpUser(uid_t user, char* buffer, std::size_t bytes, std::optional<std::string>& name) {
    passwd entry{};
    passwd* found = nullptr;
    const int error = getpwuid_r(user, &entry, buffer, bytes, &found);
    if (error == ERANGE) {
        return Lookup::kLarger;
    }
    if (error != 0 || found == nullptr || found->pw_name == nullptr || found->pw_name[0] == '\0') {
        return Lookup::kNone;
    }
    name = std::string(found->pw_name);
    return Lookup::kFound;
}

}  // namespace

std::optional<std::string> KernelHostName() {
    utsname names{};
    if (uname(&names) != 0 || names.nodename[0] == '\0') {
        return std::nullopt;
    }
    return std::string(names.nodename);
}

std::optional<std::string> EffectiveUserName() {
    const uid_t user = geteuid();
    // The entry's strings live in a buffer of the caller's: one on the
    // stack holds a usual entry, with no allocation and nothing to clear;
    // a database with long entries asks for a larger one with ERANGE.
    std::optional<std::string> name;
    char first[kFirstEntryBuffer];
    Lookup lookup = LookUpUser(user, first, sizeof(first), name);
    for (std::size_t bytes = kFirstEntryBuffer * 4; lookup == Lookup::kLarger && bytes <= kLargestEntryBuffer;
         bytes *= 4) {
        const std::unique_ptr<char[]> buffer(new char[bytes]);
        lookup = LookUpUser(user, buffer.get(), bytes, name);
    }
    return name;
}

}  // namespace kelvoran::linux_layer
