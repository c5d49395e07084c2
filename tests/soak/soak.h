// A leak soak: one export called many times, with what the process holds
// measured before and after. The platform programs say what is measured and
// how; this part decides whether the growth is a leak.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kelvoran::soak {

// One thing the process holds, read as a single number, and how much it may
// grow over one batch of calls before that counts as a leak.
struct Gauge {
    std::string name;
    std::string unit;
    std::int64_t allowance;
    std::function<std::int64_t()> read;
};

struct Export {
    const char* name;
    int rounds;
    std::function<void()> call;
};

// Writes into storage allocated beforehand, so the figures of one reading
// do not count memory that holds those of another.
inline void ReadAll(const std::vector<Gauge>& gauges, std::vector<std::int64_t>& values) {
    for (std::size_t i = 0; i < gauges.size(); ++i) {
        values[i] = gauges[i].read();
    }
}

// A gauge that cannot be read would compare its failure value with itself
// and pass whatever the library did.
inline bool AllReadable(const std::vector<Gauge>& gauges) {
    bool all = true;
    for (const Gauge& gauge : gauges) {
        if (gauge.read() <= 0) {
            std::printf("%s cannot be measured here\n", gauge.name.c_str());
            all = false;
        }
    }
    return all;
}

inline void CallRepeatedly(const Export& soaked, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        soaked.call();
    }
}

// Returns the gauges that grew beyond their allowance over this batch, and
// prints every gauge's figures.
inline std::vector<std::string> MeasureBatch(const Export& soaked, int rounds, const std::vector<Gauge>& gauges) {
    std::vector<std::int64_t> before(gauges.size());
    std::vector<std::int64_t> after(gauges.size());
    std::vector<std::string> grown;
    grown.reserve(gauges.size());
    ReadAll(gauges, before);
    const auto start = std::chrono::steady_clock::now();
    CallRepeatedly(soaked, rounds);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    ReadAll(gauges, after);
    std::printf("  %d rounds in %.2f s\n", rounds, elapsed.count());
    for (std::size_t i = 0; i < gauges.size(); ++i) {
        const std::int64_t growth = after[i] - before[i];
        std::printf("  %-14s %12lld -> %12lld %-7s growth %+lld (allowance %lld)\n", gauges[i].name.c_str(),
                    static_cast<long long>(before[i]), static_cast<long long>(after[i]), gauges[i].unit.c_str(),
                    static_cast<long long>(growth), static_cast<long long>(gauges[i].allowance));
        if (growth > gauges[i].allowance) {
            grown.push_back(gauges[i].name);
        }
    }
    std::fflush(stdout);
    return grown;
}

// Memory the allocator or the system hands out in steps (a new heap
// segment, a page of resident memory) can grow once without any leak, so a
// batch that grew is measured again with more rounds, as a leak grows in
// proportion to the calls made. Only growth in every batch fails.
inline bool Soak(const Export& soaked, const std::vector<Gauge>& gauges, int attempts = 3) {
    const int warmUpRounds = soaked.rounds / 10 + 20;
    std::printf("%s: warm-up of %d rounds\n", soaked.name, warmUpRounds);
    CallRepeatedly(soaked, warmUpRounds);
    int rounds = soaked.rounds;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        std::printf("%s: batch %d of %d rounds\n", soaked.name, attempt, rounds);
        const std::vector<std::string> grown = MeasureBatch(soaked, rounds, gauges);
        if (grown.empty()) {
            std::printf("%s: no growth beyond the allowance\n", soaked.name);
            return true;
        }
        for (const std::string& name : grown) {
            std::printf("%s: %s grew beyond its allowance\n", soaked.name, name.c_str());
        }
        rounds += rounds / 2;
    }
    std::printf("%s: LEAK: growth beyond the allowance in all %d batches\n", soaked.name, attempts);
    return false;
}

// Runs the exports named on the command line, or all of them when none is
// named; the exit status is the number that failed.
inline int SoakNamed(const std::vector<Export>& exports, const std::vector<Gauge>& gauges, int argc, char** argv) {
    std::vector<std::string> wanted(argv + 1, argv + argc);
    int failures = 0;
    int found = 0;
    for (const Export& soaked : exports) {
        bool chosen = wanted.empty();
        for (const std::string& name : wanted) {
            chosen = chosen || name == soaked.name;
        }
        if (!chosen) {
            continue;
        }
        ++found;
        if (!Soak(soaked, gauges)) {
            ++failures;
        }
    }
    if (found == 0) {
        std::printf("no export of that name\n");
        return 1;
    }
    return failures;
}

}  // namespace kelvoran::soak
