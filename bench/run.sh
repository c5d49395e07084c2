#!/usr/bin/env bash
# Runs every benchmark of the Linux build and saves what it prints under
# build/linux/bench-results/:
#   1. the logic on the scripted machine;
#   2. each export beside its floor, and the whole inventory beside the floor
#      of the same calls, interleaved, as ratios from the same run;
#   3. psutil's calls for the same facts, in the same session;
#   4. the adapter exports in a network namespace of 1 to 400 links (root),
#      and processor 0's values read from cpuinfo files of 8 to 1024 records;
#   5. whole processes: kelvoran-inventory --json started in turn with a
#      minimal C++ host of the library (its SONAME loaded, the nine calls
#      made), run by run, for the start-up ratio; then with hyperfine beside
#      that host, the minimal C program, an empty C++ program and the peers
#      (the psutil script, lshw -short, facter --json, ip -j addr);
#   6. the system calls of one kelvoran-inventory --json, of the minimal C++
#      host and of the minimal C program, counted by strace.
# Installs first what it needs and lacks: the run, test and bench sections
# of scripts/debian-packages.txt.
set -euo pipefail

bench="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$bench")"
build="$root/build/linux"
results="$build/bench-results"
benchmarks="$build/bench/kelvoran_benchmarks"
inventory="$build/tools/inventory/kelvoran-inventory"
minimal="$build/bench/kelvoran_minimal_inventory"
host="$build/bench/kelvoran_minimal_host"
empty="$build/bench/kelvoran_empty_program"
python=/usr/bin/python3

build_all() {
    # The Linux tree builds its benchmarks with the test section's packages.
    "$root/scripts/setup-machine.sh" run test bench
    cmake --preset linux >/dev/null
    cmake --build --preset linux -j "${KELVORAN_BENCH_JOBS:-6}" --target kelvoran_benchmarks kelvoran-inventory \
        kelvoran_minimal_inventory kelvoran_minimal_host kelvoran_empty_program >/dev/null
}

section() { printf '\n== %s\n' "$1"; }

logic() {
    section "The logic on the scripted machine"
    "$benchmarks" --benchmark_filter='Logic|Extraction' --benchmark_min_time=0.2
}

exports() {
    section "Each export beside its floor; the whole inventory beside the floor of the same calls"
    "$benchmarks" --benchmark_filter='^(Get|Inventory)' --benchmark_min_time=0.2 --benchmark_repetitions=10 \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_out="$results/exports.json" --benchmark_out_format=json
}

psutil_peer() {
    section "psutil, the same facts in process"
    "$python" "$bench/psutil_inventory.py" --rounds 2000 --kelvoran-json "$results/exports.json"
}

# Two namespaces of this run's own: the links under test in one, their veth
# peers in the other. Both are removed when the scaling run ends, and on any
# exit before that.
namespaces=()
remove_namespaces() {
    local namespace
    for namespace in "${namespaces[@]}"; do
        ip netns delete "$namespace" 2>/dev/null || true
    done
    namespaces=()
}

scaling() {
    section "The adapter exports as the list grows"
    if [[ "$(id -u)" -ne 0 ]] || ! command -v ip >/dev/null; then
        echo "skipped: needs root and ip"
        return 0
    fi
    local links="kelvoran-bench-$$" peers="kelvoran-bench-peers-$$" namespace status=0
    trap remove_namespaces EXIT
    for namespace in "$links" "$peers"; do
        ip netns add "$namespace"
        namespaces+=("$namespace")
        # Links without addresses of their own would send IPv6 router solicitations.
        ip netns exec "$namespace" sh -c 'echo 1 > /proc/sys/net/ipv6/conf/default/disable_ipv6'
    done
    KELVORAN_BENCH_PEER_NETNS="$peers" ip netns exec "$links" "$benchmarks" --benchmark_filter='^Scaling' \
        --benchmark_min_time=0.2 --benchmark_out="$results/scaling.json" --benchmark_out_format=json || status=$?
    # One record and the count beside their floors, at 3 to 1,000 links, in
    # the same namespaces (the scaling run's links are gone by then).
    KELVORAN_BENCH_PEER_NETNS="$peers" ip netns exec "$links" "$benchmarks" --benchmark_filter='^Adapters/' \
        --benchmark_min_time=0.1 --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_out="$results/adapters.json" \
        --benchmark_out_format=json || status=$?
    remove_namespaces
    return "$status"
}

cpuinfo_scaling() {
    section "Processor 0's values as cpuinfo grows"
    "$benchmarks" --benchmark_filter='^CpuInfoScaling' --benchmark_min_time=0.2 \
        --benchmark_out="$results/cpuinfo-scaling.json" --benchmark_out_format=json
}

# The tool as a user runs it: with no --library, so the build tree's copy
# beside it answers, as the installed one would through the dynamic linker.
processes() {
    section "Whole processes"
    echo "kelvoran-inventory beside the minimal C++ host of the library, started in turn:"
    "$python" "$bench/startup_ratio.py" --runs "${KELVORAN_BENCH_STARTUP_ROUNDS:-1000}" --goal 1.05 \
        "$inventory --json" "$host" "$empty"
    echo
    local fast=("$inventory --json" "$host" "$minimal" "$empty")
    command -v ip >/dev/null && fast+=("ip -j addr")
    hyperfine -N --warmup 10 --runs "${KELVORAN_BENCH_RUNS:-100}" --export-json "$results/processes.json" "${fast[@]}"
    # The peers take up to a second each, so fewer runs. facter reports the
    # facts it cannot read (in a container, /proc/1/environ) with exit
    # status 1 after printing the rest, so failures are not fatal here.
    local peers=("$inventory --json" "$python $bench/psutil_inventory.py --once")
    command -v lshw >/dev/null && peers+=("lshw -short")
    command -v facter >/dev/null && peers+=("facter --json")
    hyperfine -N -i --warmup 2 --runs "${KELVORAN_BENCH_PEER_RUNS:-20}" --export-json "$results/peers.json" \
        "${peers[@]}"
    "$python" - "$results/processes.json" "$results/peers.json" <<'PY'
import json, sys
goals = {"kelvoran_minimal_inventory": ("slower than", 1.3), "psutil_inventory.py": ("faster than", 25),
         "lshw": ("faster than", 60)}
for path in sys.argv[1:]:
    results = {r["command"]: r["median"] for r in json.load(open(path))["results"]}
    names = list(results)
    kelvoran = results[names[0]]
    print(f"\nkelvoran-inventory --json: {kelvoran * 1e3:.2f} ms (median of {path.rsplit('/', 1)[-1]})")
    for name in names[1:]:
        # Said the way round that gives a ratio of at least 1.
        faster = results[name] >= kelvoran
        relation = "faster than" if faster else "slower than"
        ratio = results[name] / kelvoran if faster else kelvoran / results[name]
        goal = next((g for key, g in goals.items() if key in name), None)
        if goal is None:
            judged = ""
        else:
            wanted, bound = goal
            # At most `bound` times slower, or at least `bound` times faster.
            met = (faster or ratio <= bound) if wanted == "slower than" else (faster and ratio >= bound)
            judged = f" (goal: at most {bound} times slower" if wanted == "slower than" else \
                f" (goal: at least {bound} times faster"
            judged += f": {'met' if met else 'not met'})"
        print(f"  {ratio:6.2f} times {relation} {name}: {results[name] * 1e3:.2f} ms{judged}")
PY
}

system_calls() {
    section "System calls of one run"
    local name program
    for name in inventory host minimal; do
        program="$inventory --json"
        [[ "$name" == host ]] && program="$host"
        [[ "$name" == minimal ]] && program="$minimal"
        # shellcheck disable=SC2086
        strace -f -c -o "$results/strace-$name.txt" $program >/dev/null 2>&1
        printf '%-10s %s system calls\n' "$name" "$(awk '$NF == "total" {print $4}' "$results/strace-$name.txt")"
    done
}

main() {
    build_all
    mkdir -p "$results"
    {
        echo "Kelvoran benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC')"
        echo "Machine: $(uname -srm); $(nproc) processors: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
        echo "Load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
        logic
        exports
        psutil_peer
        scaling
        cpuinfo_scaling
        processes
        system_calls
    } 2>&1 | tee "$results/report.txt"
}

main "$@"
