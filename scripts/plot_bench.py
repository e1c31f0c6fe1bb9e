#!/usr/bin/python3
"""Plots frame cost against object count from bench_frame_budget's JSON output.

    build/bench/bench_frame_budget --benchmark_filter=FrameVs \
        --benchmark_out=frame_vs.json --benchmark_out_format=json
    scripts/plot_bench.py frame_vs.json docs/images/frame_cost.png

One line per kind of object (props, walkers, agents), log-log, with the 50 us frame budget
drawn across; with --benchmark_repetitions, the medians. Needs matplotlib: Debian's
python3-matplotlib, hence the system python.
"""

import json
import sys
from collections import defaultdict

FRAME_BUDGET_US = 50
LABELS = {
    "BM_FrameVsProps": "props (static collider, render hint)",
    "BM_FrameVsWalkers": "walkers (path follower)",
    "BM_FrameVsAgents": "navigation agents (crowd)",
}


def series(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    lines = defaultdict(list)
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        kind, _, rest = name.partition("/")
        if kind not in LABELS or "us_per_frame" not in b:
            continue
        # With --benchmark_repetitions, the median of the repetitions stands for the size.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        count = int(rest.split("/")[0])
        lines[kind].append((count, b["us_per_frame"]))
    return {k: sorted(v) for k, v in lines.items()}


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} BENCH.json OUT.png", file=sys.stderr)
        return 2
    lines = series(argv[1])
    if not lines:
        print(f"{argv[1]}: no BM_FrameVs* results with us_per_frame", file=sys.stderr)
        return 1
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(figsize=(7, 4.5), dpi=120)
    for kind in LABELS:
        if kind in lines:
            xs, ys = zip(*lines[kind])
            ax.plot(xs, ys, marker="o", label=LABELS[kind])
            for x, y in zip(xs, ys):
                ax.annotate(f"{y:,.0f} us" if y >= 10 else f"{y:.1f} us", (x, y),
                            textcoords="offset points", xytext=(4, -10), fontsize=7)
    ax.axhline(FRAME_BUDGET_US, color="grey", linestyle="--", linewidth=1)
    ax.text(100, FRAME_BUDGET_US * 1.1, "frame budget 50 us", color="grey", fontsize=8)
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel("objects in the world")
    ax.set_ylabel("frame cost, us (headless, one core)")
    ax.set_title("Frame cost against object count")
    ax.grid(True, which="both", linewidth=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(argv[2])
    print(f"wrote {argv[2]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
