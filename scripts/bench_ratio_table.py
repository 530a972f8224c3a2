#!/usr/bin/env python3
"""Prints the ratio table of a Google Benchmark JSON file written by scripts/bench: every paired
comparison (ours against a peer, run interleaved in one benchmark) with its median ratio, the file
sizes where there are files, and the all-cores conversion as a part of the frame time, each
against its goal."""
import json
import sys

# (name fragment, counter, goal): a ratio at or below the goal meets it.
GOALS = [
    ("demosaic 8-bit", "ratio", 1.0),
    ("demosaic 16-bit", "ratio", 1.0),
    ("pipeline", "ratio", 0.5),
    ("save BMP", "ratio", 1.2),
    ("save TIFF", "ratio", 1.2),
    ("save PNG", "ratio", 1.0),
    ("save JPEG", "ratio", 1.1),
    ("all cores", "frame_time_fraction_cpu", 0.25),
]


def goal_for(name):
    for fragment, counter, goal in GOALS:
        if fragment in name:
            return counter, goal
    return "ratio", None


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    # With repetitions take the medians, else the one run.
    chosen = {}
    for run in runs:
        name = run.get("run_name", run["name"])
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                chosen[name] = run
        elif name not in chosen or chosen[name].get("run_type") != "aggregate":
            chosen.setdefault(name, run)
    rows = []
    for name, run in chosen.items():
        if not (name.startswith("Paired/") or "all cores" in name):
            continue
        counter, goal = goal_for(name)
        if counter not in run:
            continue
        label = name.split("/min_time")[0].split("/process_time")[0].replace("Paired/", "")
        value = run[counter]
        size = run.get("size_ratio")
        ok = goal is None or (value <= goal and (size is None or size <= 1.0))
        if counter == "frame_time_fraction_cpu":
            # The wall clock for the record: on a loaded machine it stretches, the CPU time not.
            rows.append((label + " (wall)", None, None, run["frame_time_fraction"], None, None,
                         True))
            label += " (CPU)"
        rows.append((label, run.get("ours_ms"), run.get("peer_ms"), value, size, goal, ok))
    if not rows:
        return 0
    width = max(len(r[0]) for r in rows)
    print()
    print(f"{'comparison':<{width}}  {'ours ms':>8}  {'peer ms':>8}  {'ratio':>6}  "
          f"{'size':>6}  {'goal':>5}")
    for label, ours, peer, value, size, goal, ok in rows:
        fmt = lambda v, pattern: format(v, pattern) if v is not None else "-"
        print(f"{label:<{width}}  {fmt(ours, '8.2f'):>8}  {fmt(peer, '8.2f'):>8}  "
              f"{value:6.2f}  {fmt(size, '6.2f'):>6}  {fmt(goal, '5.2f'):>5}  "
              f"{'' if ok else 'MISSED'}")
    print("ratio: ours / peer, medians of pairs run in turn; size: our file / the peer's; "
          "all cores: one conversion as a part of the frame time (CPU: the process's CPU time\n"
          "shared over the threads, what the wall clock shows on an idle machine)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
