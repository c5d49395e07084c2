// The adapter exports as the list grows: 1, 10, 100 and 400 veth links in a
// network namespace that bench/run.sh makes for this run and removes after
// it, each link's peer in a second namespace of the run. The links stay
// down and send nothing; their addresses are from 198.18.0.0/15, the range
// kept for benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include "floors.h"
#include "kelvoran/kelvoran.h"
#include "link_statistics.h"

namespace {

constexpr const char* kPeerNamespaceVariable = "KELVORAN_BENCH_PEER_NETNS";
constexpr int kMostLinks = 400;

floor_adapter g_adapters[kMostLinks + 16];
int g_links = 0;

// Adds or removes veth links until there are `wanted`, with one batch of ip
// commands (removing a link removes its peer). False when this is not
// bench/run.sh's namespace or ip refuses.
bool HaveLinks(int wanted) {
    const char* peer = std::getenv(kPeerNamespaceVariable);
    if (peer == nullptr) {
        return false;
    }
    if (g_links == wanted) {
        return true;
    }
    FILE* batch = popen("ip -batch -", "w");
    if (batch == nullptr) {
        return false;
    }
    for (int link = g_links; link < wanted; ++link) {
        std::fprintf(batch, "link add kvb%d type veth peer name kvp%d netns %s\n", link, link, peer);
        std::fprintf(batch, "addr add 198.18.%d.%d/24 dev kvb%d\n", link / 200, link % 200 + 1, link);
    }
    for (int link = wanted; link < g_links; ++link) {
        std::fprintf(batch, "link delete kvb%d\n", link);
    }
    if (pclose(batch) != 0) {
        return false;
    }
    g_links = wanted;
    return true;
}

bool Prepared(benchmark::State& state) {
    if (!HaveLinks(static_cast<int>(state.range(0)))) {
        state.SkipWithError("needs root, ip and the network namespace of bench/run.sh");
        return false;
    }
    return true;
}

void ScaledGetAdapterNum(benchmark::State& state) {
    if (!Prepared(state)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetAdapterNum());
    }
    state.SetComplexityN(state.range(0));
}

void ScaledFloor(benchmark::State& state) {
    if (!Prepared(state)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor_adapters(g_adapters, kMostLinks + 16));
    }
    state.SetComplexityN(state.range(0));
}

// The last position: the record a host reaches last, after walking the
// whole chain.
void ScaledGetAdapterInfo(benchmark::State& state) {
    if (!Prepared(state)) {
        return;
    }
    for (auto _ : state) {
        AdapterRecord record{};
        record.position = static_cast<int32_t>(state.range(0) - 1);
        GetAdapterInfo(&record);
        benchmark::DoNotOptimize(record);
    }
    state.SetComplexityN(state.range(0));
}

// Every position, as an inventory reads them: n calls of a cost linear in n.
void ScaledEveryPosition(benchmark::State& state) {
    if (!Prepared(state)) {
        return;
    }
    for (auto _ : state) {
        for (int32_t position = 0; position < state.range(0); ++position) {
            AdapterRecord record{};
            record.position = position;
            GetAdapterInfo(&record);
            benchmark::DoNotOptimize(record);
        }
    }
    state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1)->Arg(10)->Arg(100)->Arg(kMostLinks)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ScaledGetAdapterNum)->Name("Scaling/GetAdapterNum/kelvoran")->Apply(Sizes)->Complexity(benchmark::oN);
BENCHMARK(ScaledFloor)->Name("Scaling/GetAdapterNum/floor")->Apply(Sizes)->Complexity(benchmark::oN);
BENCHMARK(ScaledGetAdapterInfo)->Name("Scaling/GetAdapterInfo/kelvoran")->Apply(Sizes)->Complexity(benchmark::oN);
BENCHMARK(ScaledFloor)->Name("Scaling/GetAdapterInfo/floor")->Apply(Sizes)->Complexity(benchmark::oN);
BENCHMARK(ScaledEveryPosition)
    ->Name("Scaling/EveryPosition/kelvoran")
    ->Apply(Sizes)
    ->Complexity(benchmark::oNSquared)
    ->Iterations(2);

// What the link statistics cost, and which listings leave them out: each
// probe at the largest size, with the links whose messages hold IFLA_STATS64
// or IFLA_STATS and the bytes received as counters.
int g_indices[kMostLinks + 16];

void Report(benchmark::State& state, const probe_result& result) {
    state.counters["links"] = result.links;
    state.counters["with_statistics"] = result.with_statistics;
    state.counters["bytes_per_link"] = result.links > 0 ? static_cast<double>(result.bytes) / result.links : 0;
}

template <typename Probe>
void LinkProbe(benchmark::State& state, Probe probe) {
    if (!Prepared(state)) {
        return;
    }
    probe_result result{};
    for (auto _ : state) {
        if (probe(result) != 0) {
            state.SkipWithError("the kernel refused the probe");
            return;
        }
    }
    Report(state, result);
}

void LinkDumpSkippingStatistics(benchmark::State& state) {
    LinkProbe(state, [](probe_result& r) { return probe_link_dump(RTEXT_FILTER_SKIP_STATS, nullptr, &r); });
}
void LinkDumpWithoutMask(benchmark::State& state) {
    LinkProbe(state, [](probe_result& r) { return probe_link_dump(0, nullptr, &r); });
}
void LinkDumpOfOneKind(benchmark::State& state) {
    LinkProbe(state, [](probe_result& r) { return probe_link_dump(RTEXT_FILTER_SKIP_STATS, "veth", &r); });
}
void LinkRequestsOneByOne(benchmark::State& state) {
    probe_result listed{};
    const int count =
        probe_stats_dump(IFLA_STATS_FILTER_BIT(IFLA_STATS_AF_SPEC), g_indices, kMostLinks + 16, &listed) == 0
            ? std::min(listed.links, kMostLinks + 16)
            : 0;
    LinkProbe(state,
              [count](probe_result& r) { return probe_link_requests(g_indices, count, RTEXT_FILTER_SKIP_STATS, &r); });
}
void CountersOfEveryLink(benchmark::State& state) {
    LinkProbe(state, [](probe_result& r) {
        return probe_stats_dump(IFLA_STATS_FILTER_BIT(IFLA_STATS_LINK_64), g_indices, kMostLinks + 16, &r);
    });
}
void IndicesWithoutCounters(benchmark::State& state) {
    LinkProbe(state, [](probe_result& r) {
        return probe_stats_dump(IFLA_STATS_FILTER_BIT(IFLA_STATS_AF_SPEC), g_indices, kMostLinks + 16, &r);
    });
}
void ListingByIoctls(benchmark::State& state) {
    LinkProbe(state, [](probe_result& r) { return probe_ioctl_listing(g_indices, kMostLinks + 16, &r); });
}

void LargestSize(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(kMostLinks)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(LinkDumpSkippingStatistics)->Name("Scaling/LinkStatistics/link-dump-skip-stats")->Apply(LargestSize);
BENCHMARK(LinkDumpWithoutMask)->Name("Scaling/LinkStatistics/link-dump-no-mask")->Apply(LargestSize);
BENCHMARK(LinkDumpOfOneKind)->Name("Scaling/LinkStatistics/link-dump-kind-veth")->Apply(LargestSize);
BENCHMARK(LinkRequestsOneByOne)->Name("Scaling/LinkStatistics/link-request-per-index")->Apply(LargestSize);
BENCHMARK(CountersOfEveryLink)->Name("Scaling/LinkStatistics/stats-dump-link64")->Apply(LargestSize);
BENCHMARK(IndicesWithoutCounters)->Name("Scaling/LinkStatistics/stats-dump-no-counters")->Apply(LargestSize);
BENCHMARK(ListingByIoctls)->Name("Scaling/LinkStatistics/ioctl-listing")->Apply(LargestSize);

}  // namespace
