#!/usr/bin/python3
"""The inventory's facts through psutil and the standard library, in process.

--rounds N   times N rounds of the calls and prints the median round; with
             --kelvoran-json, the benchmark results of the same session, also
             the ratio to Kelvoran's whole inventory and to its floor.
--once       one round, for timing the whole process.
"""
import argparse
import getpass
import json
import socket
import statistics
import time

import psutil


def one_round():
    psutil.net_if_addrs()
    psutil.cpu_freq()
    psutil.cpu_count()
    psutil.virtual_memory()
    psutil.disk_partitions()
    name = socket.gethostname()
    getpass.getuser()
    socket.gethostbyname(name)


def microseconds(run):
    per_second = {"ns": 1e9, "us": 1e6, "ms": 1e3, "s": 1.0}[run["time_unit"]]
    return run["real_time"] / per_second * 1e6


def inventory_medians(path):
    with open(path, encoding="utf-8") as results:
        runs = json.load(results)["benchmarks"]
    medians = {}
    for run in runs:
        if run.get("aggregate_name") in ("median", None) and run["run_name"].startswith("Inventory/"):
            if run.get("aggregate_name") == "median" or run["run_name"] not in medians:
                medians[run["run_name"]] = microseconds(run)
    return medians


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=0)
    parser.add_argument("--once", action="store_true")
    parser.add_argument("--kelvoran-json")
    arguments = parser.parse_args()
    if arguments.once:
        one_round()
        return
    one_round()  # the first round fills psutil's caches of the machine's layout
    times = []
    for _ in range(arguments.rounds or 1000):
        start = time.perf_counter_ns()
        one_round()
        times.append((time.perf_counter_ns() - start) / 1000)
    median = statistics.median(times)
    print(f"psutil {psutil.__version__}, the same facts in process: {median:.1f} us a round (median of {len(times)})")
    if arguments.kelvoran_json:
        medians = inventory_medians(arguments.kelvoran_json)
        now = medians.get("Inventory/kelvoran")
        floor = medians.get("Inventory/floor")
        if now:
            print(f"Kelvoran's whole inventory: {now:.1f} us, {median / now:.2f} times faster than psutil (goal: 3)")
        if floor:
            print(f"Its floor: {floor:.1f} us, {median / floor:.2f} times faster than psutil")


if __name__ == "__main__":
    main()
