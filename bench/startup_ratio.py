#!/usr/bin/python3
"""startup_ratio.py [--runs N] [--goal RATIO] COMMAND BASELINE [PEER...]

Times whole processes interleaved: each round starts every command once, in
a fresh random order, so that the machine's load, which drifts over seconds,
weighs on all of them alike; the first 10 rounds only warm the caches.
Prints each command's median wall time and CPU time (user and system, from
the kernel's accounting of the child), and the ratio of COMMAND to BASELINE
(judged against --goal, at most that many times the baseline's wall time)
and of each PEER to COMMAND. Output is discarded; a command that fails ends
the measurement.
"""
import argparse
import os
import random
import shlex
import statistics
import sys
import time

WARMUP_ROUNDS = 10


def run_once(argv, devnull):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter_ns() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"startup_ratio: {shlex.join(argv)} failed")
    return wall / 1e9, usage.ru_utime + usage.ru_stime


def resolved(command):
    argv = shlex.split(command)
    if "/" not in argv[0]:
        for folder in os.environ.get("PATH", "").split(os.pathsep):
            if os.access(os.path.join(folder, argv[0]), os.X_OK):
                argv[0] = os.path.join(folder, argv[0])
                break
    return argv


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--goal", type=float)
    parser.add_argument("commands", nargs="+")
    options = parser.parse_args()
    if len(options.commands) < 2:
        parser.error("needs a command and a baseline")
    commands = [resolved(command) for command in options.commands]
    samples = {index: ([], []) for index in range(len(commands))}
    with open(os.devnull, "wb") as devnull:
        for round_number in range(WARMUP_ROUNDS + options.runs):
            order = list(range(len(commands)))
            random.shuffle(order)
            for index in order:
                wall, cpu = run_once(commands[index], devnull.fileno())
                if round_number >= WARMUP_ROUNDS:
                    samples[index][0].append(wall)
                    samples[index][1].append(cpu)
    medians = {index: (statistics.median(walls), statistics.median(cpus)) for index, (walls, cpus) in samples.items()}
    print(f"{options.runs} interleaved rounds; medians of wall time and of CPU time (user + system):")
    for index, command in enumerate(options.commands):
        wall, cpu = medians[index]
        print(f"  {wall * 1e3:8.3f} ms  {cpu * 1e3:8.3f} ms CPU  {command}")
    tool_wall, tool_cpu = medians[0]
    base_wall, base_cpu = medians[1]
    ratio = tool_wall / base_wall
    judged = "" if options.goal is None else \
        f" (goal: at most {options.goal}: {'met' if ratio <= options.goal else 'not met'})"
    print(f"{options.commands[0]}: {ratio:.3f} times the wall time of {options.commands[1]}{judged};"
          f" {tool_cpu / base_cpu:.3f} times its CPU time")
    for index in range(2, len(commands)):
        wall, _ = medians[index]
        print(f"  {options.commands[index]}: {wall / tool_wall:.1f} times the wall time of {options.commands[0]}")


if __name__ == "__main__":
    main()
