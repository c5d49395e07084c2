// A leak soak: one export called many times, with what the process holds
// measured before and after. The platform programs say what is measured and
// how; this part decides whether the growth is a leak.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kelvoran/kelvoran.h"
#include "kelvoran/loader.h"

namespace kelvoran::soak {

// One thing the process holds, read as a single number (negative when it
// cannot be read), and how much it may grow over one batch of calls before
// that counts as a leak. Memory is handed out in steps (a heap segment, a
// resident page), so it may grow once without a leak; a count of
// descriptors or handles may not.
struct Gauge {
    std::string name;
    std::string unit;
    std::int64_t allowance;
    bool growsInSteps;
    std::function<std::int64_t()> read;
};

enum class Verdict { kClean, kGrewInSteps, kLeaked };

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

// Judges one gauge over a batch and prints its figures. A reading that
// failed after the calls is a failure too: a descriptor leak ends in a
// process that cannot open the folder that lists its descriptors.
inline Verdict Judge(const Gauge& gauge, std::int64_t before, std::int64_t after) {
    const std::int64_t growth = after - before;
    std::printf("  %-14s %12lld -> %12lld %-7s growth %+lld (allowance %lld)\n", gauge.name.c_str(),
                static_cast<long long>(before), static_cast<long long>(after), gauge.unit.c_str(),
                static_cast<long long>(growth), static_cast<long long>(gauge.allowance));
    if (before < 0 || after < 0) {
        std::printf("  %s could not be read\n", gauge.name.c_str());
        return Verdict::kLeaked;
    }
    if (growth <= gauge.allowance) {
        return Verdict::kClean;
    }
    std::printf("  %s grew beyond its allowance\n", gauge.name.c_str());
    return gauge.growsInSteps ? Verdict::kGrewInSteps : Verdict::kLeaked;
}

// The worst verdict of all gauges over one batch of calls.
inline Verdict MeasureBatch(const Export& soaked, int rounds, const std::vector<Gauge>& gauges) {
    std::vector<std::int64_t> before(gauges.size());
    std::vector<std::int64_t> after(gauges.size());
    ReadAll(gauges, before);
    const auto start = std::chrono::steady_clock::now();
    CallRepeatedly(soaked, rounds);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    ReadAll(gauges, after);
    std::printf("  %d rounds in %.2f s\n", rounds, elapsed.count());
    Verdict worst = Verdict::kClean;
    for (std::size_t i = 0; i < gauges.size(); ++i) {
        worst = std::max(worst, Judge(gauges[i], before[i], after[i]));
    }
    std::fflush(stdout);
    return worst;
}

// Memory that grew is measured again with more rounds, since a leak grows
// in proportion to the calls made and a step does not; only memory growth
// in every batch fails. A count that grew fails at once: a leak that
// exhausts a limit stops growing, and a second batch would then pass it.
inline bool Soak(const Export& soaked, const std::vector<Gauge>& gauges, int attempts = 3) {
    const int warmUpRounds = soaked.rounds / 10 + 20;
    std::printf("%s: warm-up of %d rounds\n", soaked.name, warmUpRounds);
    CallRepeatedly(soaked, warmUpRounds);
    int rounds = soaked.rounds;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        std::printf("%s: batch %d of %d rounds\n", soaked.name, attempt, rounds);
        const Verdict verdict = MeasureBatch(soaked, rounds, gauges);
        if (verdict == Verdict::kClean) {
            std::printf("%s: no growth beyond the allowance\n", soaked.name);
            return true;
        }
        if (verdict == Verdict::kLeaked) {
            break;
        }
        rounds += rounds / 2;
    }
    std::printf("%s: LEAK\n", soaked.name);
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

// How many times each export is called, by its name; each system sets its
// own, to keep the whole soak to a few seconds there.
struct Rounds {
#define KELVORAN_ROUNDS_OF(name, type) int name;
    KELVORAN_EXPORTS(KELVORAN_ROUNDS_OF)
#undef KELVORAN_ROUNDS_OF
};

// One call of an export; a record export gets a fresh record each call.
inline void CallOnce(KelvoranGetAdapterInfoFn call) {
    AdapterRecord record{};
    call(&record);
}
inline void CallOnce(KelvoranGetCPUInfoFn call) {
    ProcessorBuffer buffer{};
    call(&buffer);
}
inline void CallOnce(KelvoranGetHardDiskInfoFn call) {
    DiskRecord record{};
    call(&record);
}
inline void CallOnce(KelvoranGetMemoryInfoFn call) {
    MemoryBuffer buffer{};
    call(&buffer);
}
inline void CallOnce(KelvoranGetAdapterNumFn call) { call(); }
inline void CallOnce(KelvoranGetStringFn call) { call(); }

// The nine exports of a library whose every export resolved.
inline std::vector<Export> ExportsOf(const loader::Exports& exports, const Rounds& rounds) {
    return {
#define KELVORAN_SOAKED(name, type) {#name, rounds.name, [call = exports.name] { CallOnce(call); }},
        KELVORAN_EXPORTS(KELVORAN_SOAKED)
#undef KELVORAN_SOAKED
    };
}

// Loads the library and soaks the exports named on the command line.
inline int SoakLibrary(const std::string& path, const Rounds& rounds, const std::vector<Gauge>& gauges, int argc,
                       char** argv) {
    const loader::Library library(path);
    if (!library.complete()) {
        std::printf("%s\n", library.reason().c_str());
        return 1;
    }
    if (!AllReadable(gauges)) {
        return 1;
    }
    return SoakNamed(ExportsOf(library.exports(), rounds), gauges, argc, argv);
}

}  // namespace kelvoran::soak
