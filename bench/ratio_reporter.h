// The console report, followed by each export's time beside its floor's,
// as a ratio from the same run. A benchmark "<what>/kelvoran[/<n>]" is
// paired with "<what>/floor[/<n>]"; with repetitions the medians are used.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoran::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so that a saved report reads plainly.
    RatioReporter();
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Time {
        double microseconds = 0;
        bool median = false;
    };
    // The first time whose benchmark name starts so ("/iterations:2" and
    // the like follow the arguments).
    std::map<std::string, Time>::const_iterator FirstStartingWith(std::string_view prefix) const;

    std::map<std::string, Time> times_;
    std::vector<std::string> order_;
};

}  // namespace kelvoran::bench
