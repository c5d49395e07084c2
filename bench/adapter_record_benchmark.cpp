// One adapter record and the count, beside their floors, as the list grows:
// 3, 30, 300 and 1,000 veth links in a network namespace that bench/run.sh
// makes for this run and removes after it, each link's peer, left down, in
// a second namespace of the run (veth, since not every kernel has the dummy
// driver). Each link is up, with an address of its own /30 from
// 198.18.0.0/15 (the range kept for benchmarks) and a default route through
// the /30's other address, so every link has the three facts the tables
// give; without a carrier they send nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "floors.h"
#include "kelvoran/kelvoran.h"

namespace {

constexpr const char* kPeerNamespaceVariable = "KELVORAN_BENCH_PEER_NETNS";

int g_links = 0;

// Adds or removes links until there are `wanted`, with one batch of ip
// commands (removing a link removes its peer). False outside bench/run.sh's
// namespaces or when ip refuses.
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
        const int base = link * 4;
        std::fprintf(batch, "link add kvd%d type veth peer name kvq%d netns %s\nlink set kvd%d up\n", link, link, peer,
                     link);
        std::fprintf(batch, "addr add 198.%d.%d.%d/30 dev kvd%d\n", 18 + base / 65536, base / 256 % 256, base % 256 + 1,
                     link);
        std::fprintf(batch, "route add default via 198.%d.%d.%d dev kvd%d metric %d onlink\n", 18 + base / 65536,
                     base / 256 % 256, base % 256 + 2, link, link + 1);
    }
    for (int link = wanted; link < g_links; ++link) {
        std::fprintf(batch, "link delete kvd%d\n", link);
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

void Count(benchmark::State& state) {
    if (Prepared(state)) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(GetAdapterNum());
        }
    }
}

void CountFloor(benchmark::State& state) {
    if (Prepared(state)) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(floor_link_count());
        }
    }
}

// The last position: the link the dump gives last.
void Record(benchmark::State& state) {
    if (Prepared(state)) {
        for (auto _ : state) {
            AdapterRecord record{};
            record.position = static_cast<int32_t>(state.range(0) - 1);
            GetAdapterInfo(&record);
            benchmark::DoNotOptimize(record);
        }
    }
}

void RecordFloor(benchmark::State& state) {
    if (Prepared(state)) {
        floor_adapter adapter;
        for (auto _ : state) {
            benchmark::DoNotOptimize(floor_adapter_record(static_cast<int>(state.range(0) - 1), &adapter));
        }
    }
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(3)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Count)->Name("Adapters/GetAdapterNum/kelvoran")->Apply(Sizes);
BENCHMARK(CountFloor)->Name("Adapters/GetAdapterNum/floor")->Apply(Sizes);
BENCHMARK(Record)->Name("Adapters/GetAdapterInfo/kelvoran")->Apply(Sizes);
BENCHMARK(RecordFloor)->Name("Adapters/GetAdapterInfo/floor")->Apply(Sizes);

}  // namespace
