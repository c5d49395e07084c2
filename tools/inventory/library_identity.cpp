/*
 * Takes the version out of a shared object's file name by checking the text after its last ".so.".
 */
#include <algorithm>
#include <cctype>

#include "library_identity.h"

namespace kelvoran::inventory {

std::optional<std::string> VersionFromSharedObjectName(const std::string& name) {
    constexpr std::string_view kSuffix = ".so.";
    const std::size_t at = name.rfind(kSuffix);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::string version = name.substr(at + kSuffix.size());
    // The cast matters: isdigit has undefined behaviour for a negative char, which a non-ASCII
    // byte can be.
    const bool numeric = std::all_of(version.begin(), version.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.';
    });
    if (version.empty() || !numeric || version.front() == '.' || version.back() == '.') {
        return std::nullopt;
    }
    return version;
}

}  // namespace kelvoran::inventory
