#!/usr/bin/env python3
"""Lays the window soak's long frames beside the copier's stalls.
   stall_compare.py <frames log> <copier log> [machine.txt]
Each frame of play over the budget in CPU is listed with its figures, the first lines of its most
sampled stack and the copier's CPU stalls within MARGIN of it. Then the counts: how many long frames
the copier stalled with, against how many it would by chance (the same frames moved to random
times of the soak), and how often each stalls per second of its own CPU. Long frames that the copier
shares far beyond chance, at a like rate, are the machine's; long frames it does not share are the
program's, unless the copier was off its processor then (a stall on the wall clock only) and so
could not see it."""
import random
import re
import sys

MARGIN = 0.02  # seconds either side of a frame
BUDGET_MS = 10.0
STALL_MS = 5.0
SHIFTS = 200


def fields(line):
    return {k: v.strip('"') for k, v in re.findall(r'(\w+)=("[^"]*"|\S+)', line)}


def read_frames(path):
    head, frames, current = [], [], None
    for line in open(path, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        if line.startswith("long frame "):
            current = fields(line)
            current["index"] = line.split()[2].rstrip(":")
            current["start"], current["end"] = float(current["start"]), float(current["end"])
            current["stack"], current["stacks"] = [], 0
            frames.append(current)
        elif current is None:
            if line:
                head.append(line)
        elif line.startswith("  stack sampled"):
            current["stacks"] += 1
            if current["stacks"] == 1:
                current["stack_head"] = line.strip()
        elif line.startswith("    ") and current["stacks"] == 1:
            current["stack"].append(line.strip())
    return head, frames


def read_copier(path):
    stalls, lines = [], []
    for line in open(path, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        if line.startswith("stall "):
            stall = fields(line)
            stall["start"], stall["end"] = float(stall["start"]), float(stall["end"])
            stalls.append(stall)
        else:
            lines.append(line)
    return lines, stalls


def machine_figures(path):
    cpu, load = [], []
    for line in open(path):
        if line.startswith("cpu "):
            cpu.append([int(x) for x in line.split()[1:]])
        elif re.match(r"^[\d.]+ [\d.]+ [\d.]+ ", line):
            load.append(line.split()[0])
    if len(cpu) < 2:
        return None
    delta = [b - a for a, b in zip(cpu[0], cpu[1])]
    total = sum(delta[:8]) or 1
    return {"load": " -> ".join(load), "busy": 100.0 * (total - delta[3] - delta[4]) / total,
            "steal": 100.0 * delta[7] / total}


def near(stalls, start, end):
    return [s for s in stalls if s["start"] < end + MARGIN and s["end"] > start - MARGIN]


def number(text, pattern):
    found = re.search(pattern, text)
    return float(found.group(1)) if found else None


def main():
    head, frames = read_frames(sys.argv[1])
    copier_lines, stalls = read_copier(sys.argv[2])
    machine = machine_figures(sys.argv[3]) if len(sys.argv) > 3 else None
    for line in head + copier_lines:
        print(line)
    if machine:
        print(f"machine: 1-minute load {machine['load']}; over the soak {machine['busy']:.0f} % of the processors "
              f"busy, {machine['steal']:.1f} % taken by the host")
    cpu_stalls = [s for s in stalls if float(s["cpu_ms"]) > STALL_MS]
    long_play = [f for f in frames if f["play"] == "yes" and float(f["cpu_ms"]) > BUDGET_MS]
    print(f"\nFrames of play over {BUDGET_MS:.0f} ms of CPU, with the copier's stalls over {STALL_MS:.0f} ms of CPU "
          f"within {MARGIN * 1e3:.0f} ms:")
    wall_stalls = [s for s in stalls if float(s["cpu_ms"]) <= STALL_MS]
    shared = elsewhere = off = 0
    for f in long_play:
        with_copier = near(cpu_stalls, f["start"], f["end"])
        shared += bool(with_copier)
        elsewhere += bool(with_copier) and all(s.get("cpu") != f.get("cpu") for s in with_copier)
        off += not with_copier and bool(near(wall_stalls, f["start"], f["end"]))
        said = ", ".join(f"{float(s['cpu_ms']):.1f} ms (processor {s.get('cpu', '?')})" for s in with_copier)
        print(f"frame {f['index']} at {f['start']:.3f}, {f['part']}: {float(f['cpu_ms']):.2f} ms CPU "
              f"({f.get('user_ms', '?')} user, {f.get('system_ms', '?')} system), {float(f['wall_ms']):.2f} ms wall, "
              f"{f['minflt']} page faults, processor {f.get('cpu', '?')}, watcher late {f['watcher_late_ms']} ms; "
              f"copier: {said or 'ran on'}")
        if f["stack"]:
            print(f"    {f.get('stack_head', '')}")
            for name in f["stack"][:6]:
                print(f"      {name}")
    # The same frames at random times of the soak: how often the copier stalls with them by chance.
    if long_play and cpu_stalls:
        first = min(f["start"] for f in frames + cpu_stalls)
        last = max(f["end"] for f in frames + cpu_stalls)
        rng = random.Random(59)
        hits = 0
        for _ in range(SHIFTS):
            for f in long_play:
                at = rng.uniform(first, last)
                hits += bool(near(cpu_stalls, at, at + f["end"] - f["start"]))
        chance = 100.0 * hits / (SHIFTS * len(long_play))
    else:
        chance = 0.0
    game_cpu = number(" ".join(head), r"\(([\d.]+) s of the main thread's CPU\)")
    copier_cpu = number(" ".join(copier_lines), r"\(([\d.]+) s of its CPU\)")
    print()
    print(f"frames of play over {BUDGET_MS:.0f} ms CPU: {len(long_play)}; the copier stalled with "
          f"{shared} of them ({100.0 * shared / max(1, len(long_play)):.0f} %), by chance it would with "
          f"{chance:.0f} %")
    if game_cpu and copier_cpu:
        print(f"per second of its own CPU: the main thread {len(long_play) / game_cpu:.2f} frames of play over "
              f"{BUDGET_MS:.0f} ms, the copier {len(cpu_stalls) / copier_cpu:.2f} copies over {STALL_MS:.0f} ms "
              f"(a copy takes well under a millisecond, a frame of play a few)")
    print(f"of those shared, on another processor than the frame's: {elsewhere}; of the rest, the copier was "
          f"off its processor at the time: {off}")

    def system_share(items):
        shares = [float(i["system_ms"]) / (float(i["user_ms"]) + float(i["system_ms"])) for i in items
                  if "system_ms" in i and float(i["user_ms"]) + float(i["system_ms"]) > 0]
        return 100.0 * sum(shares) / len(shares) if shares else 0.0

    print(f"in the kernel (system time) on average: {system_share(long_play):.0f} % of a long frame, "
          f"{system_share(cpu_stalls):.0f} % of a copier stall")
    print(f"copier stalls over {STALL_MS:.0f} ms of CPU: {len(cpu_stalls)}; "
          f"over {STALL_MS:.0f} ms of wall clock only: {len(stalls) - len(cpu_stalls)}")


if __name__ == "__main__":
    main()
