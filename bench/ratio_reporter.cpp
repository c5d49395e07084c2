#include "ratio_reporter.h"

#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace kelvoran::bench {

namespace {

constexpr std::string_view kMeasured = "/kelvoran";
constexpr std::string_view kFloor = "/floor";
// An export is at its floor when within this ratio of it, or this close;
// the whole inventory, within a tighter ratio.
constexpr double kGoalRatio = 1.25;
constexpr double kGoalMicroseconds = 1.0;
constexpr double kInventoryGoalRatio = 1.2;
constexpr std::string_view kInventory = "Inventory";
// One adapter record and the count as the list grows, within the same
// tighter ratio at every size.
constexpr std::string_view kAdapters = "Adapters/";

// The adjusted time is per iteration in the run's own unit; dividing by that unit's count per
// second gives seconds. 2500 ns becomes 2500 / 1e9 * 1e6 = 2.5.
double Microseconds(const benchmark::BenchmarkReporter::Run& run) {
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
}

// The name with its "/kelvoran" part put in place of `part`; empty for a
// name without it.
std::string Replaced(const std::string& name, std::string_view part) {
    // "Scaling/GetAdapterNum/kelvoran/400" becomes "Scaling/GetAdapterNum/floor/400", so the
    // argument after the part is kept and each size meets its own floor.
    const auto at = name.find(kMeasured);
    if (at == std::string::npos) {
        return {};
    }
    return name.substr(0, at) + std::string(part) + name.substr(at + kMeasured.size());
}

}  // namespace

RatioReporter::RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Means, deviations and complexity fits are aggregates too, and must not be taken for
        // times.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) {
            continue;
        }
        // The run name has no aggregate suffix, so repetitions and their median share one entry.
        const std::string name = run.run_name.str();
        auto [entry, added] = times_.try_emplace(name);
        if (added) {
            order_.push_back(name);
        }
        // A later repetition replaces an earlier one, and the median replaces both; after that a
        // single run can no longer overwrite it.
        if (median || !entry->second.median) {
            entry->second = Time{Microseconds(run), median};
        }
    }
}

std::map<std::string, RatioReporter::Time>::const_iterator RatioReporter::FirstStartingWith(
    std::string_view prefix) const {
    // Names with the prefix sort together from this point on, so checking the first candidate is
    // enough.
    const auto found = times_.lower_bound(std::string(prefix));
    return found != times_.end() && found->first.starts_with(prefix) ? found : times_.end();
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    bool header = false;
    for (const std::string& name : order_) {
        const std::string floorName = Replaced(name, kFloor);
        const auto floor = times_.find(floorName);
        if (floorName.empty() || floor == times_.end()) {
            continue;
        }
        if (!header) {
            std::printf("\n%-40s %12s %12s %8s  goal (%gx or %g us; inventory %gx)\n", "export", "now (us)",
                        "floor (us)", "ratio", kGoalRatio, kGoalMicroseconds, kInventoryGoalRatio);
            header = true;
        }
        const double now = times_[name].microseconds;
        const double base = floor->second.microseconds;
        const double ratio = base > 0 ? now / base : 0;
        const bool met = name.starts_with(kInventory) || name.starts_with(kAdapters)
                             ? ratio <= kInventoryGoalRatio
                             : ratio <= kGoalRatio || now - base <= kGoalMicroseconds;
        std::printf("%-40s %12.2f %12.2f %7.2fx  %s\n", Replaced(name, "").c_str(), now, base, ratio,
                    met ? "met" : "not met");
    }
    const auto every = FirstStartingWith("Scaling/EveryPosition/kelvoran/400");
    if (every != times_.end()) {
        const auto one = FirstStartingWith("Scaling/GetAdapterInfo/kelvoran/400");
        std::printf(
            "\nReading every position of 400 adapters took %.1f ms: each GetAdapterInfo reads the whole list"
            " again (the library keeps nothing between calls), so an inventory of n adapters costs n times"
            " one call, quadratic in n by the design of the interface",
            every->second.microseconds / 1000);
        if (one != times_.end()) {
            std::printf(" (one call at 400: %.2f ms, times 400: %.1f ms)", one->second.microseconds / 1000,
                        one->second.microseconds * 400 / 1000);
        }
        std::printf(".\n");
    }
    std::fflush(stdout);
}

}  // namespace kelvoran::bench
