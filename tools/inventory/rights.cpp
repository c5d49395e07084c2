/*
 * Turns a list of rights, each marked held or not, into one line of English. The two notes about
 * missing drives first decide whether there is anything to explain and return an empty string if
 * not. Otherwise they put their own opening before the text RightsNote builds.
 */
#include "rights.h"

#include <algorithm>

namespace kelvoran::inventory {

std::string RightsNote(const std::vector<DriveRight>& rights) {
    std::string takes;
    std::vector<std::string> lacks;
    for (const DriveRight& right : rights) {
        // "opening a drive takes X, the ATA pass-through Y, ..."
        takes += std::string(takes.empty() ? "" : ", ") + right.step + (takes.empty() ? " takes " : " ") + right.needs;
        if (!right.held) {
            lacks.emplace_back(right.needs);
        }
    }
    if (lacks.empty()) {
        return takes + "; the program lacks none of them";
    }
    // Here lacks has at least one entry, so back() is valid. One right stands alone, two read "A
    // and B", three "A, B and C".
    std::string missing = lacks.back();
    if (lacks.size() > 1) {
        missing = lacks.front();
        for (std::size_t i = 1; i + 1 < lacks.size(); ++i) {
            missing += ", " + lacks[i];
        }
        missing += " and " + lacks.back();
    }
    return takes + "; the program lacks " + missing;
}

std::string UnopenedDrivesNote(const std::string& refusal, const std::vector<DriveRight>& rights) {
    if (refusal.empty()) {
        return "";
    }
    return "no drive could be opened (" + refusal + "): " + RightsNote(rights);
}

std::string UnidentifiedDrivesNote(std::size_t drives, const std::vector<DriveRight>& rights) {
    // all_of is also true for an empty list, so no rights means no note.
    if (drives == 0 || std::all_of(rights.begin(), rights.end(), [](const DriveRight& r) { return r.held; })) {
        return "";
    }
    return (drives == 1 ? std::string("the drive could not be identified")
                        : "none of the " + std::to_string(drives) + " drives could be identified") +
           ": " + RightsNote(rights);
}

}  // namespace kelvoran::inventory
