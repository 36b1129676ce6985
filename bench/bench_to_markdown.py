#!/usr/bin/env python3
"""Turns the JSON written by morvakine_bench --benchmark_out=FILE into one
Markdown table per benchmark: one row per case, the arguments as columns,
the CPU time per iteration and the counters. With repetitions, the
medians are shown, with the coefficient of variation of the CPU time
across the repetitions.

Usage: bench/bench_to_markdown.py FILE.json
"""
import json
import sys


def fmt_time(value, unit):
    ns = value * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]
    for limit, div, name in ((1e9, 1e9, "s"), (1e6, 1e6, "ms"), (1e3, 1e3, "µs")):
        if ns >= limit:
            return f"{ns / div:.3g} {name}"
    return f"{ns:.3g} ns"


def fmt_count(value):
    if value >= 1e6:
        return f"{value / 1e6:.3g} M"
    if value >= 1e4:
        return f"{value / 1e3:.3g} k"
    return f"{value:.4g}"


SKIP = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
        "iterations", "real_time", "cpu_time", "time_unit", "family_index",
        "per_family_instance_index", "aggregate_name", "aggregate_unit", "error_occurred",
        "error_message"}


def main():
    with open(sys.argv[1]) as f:
        report = json.load(f)
    families = {}
    with_median = {b["run_name"] for b in report["benchmarks"] if b.get("aggregate_name") == "median"}
    cv = {b["run_name"]: b["cpu_time"] for b in report["benchmarks"] if b.get("aggregate_name") == "cv"}
    iterations = {}
    for b in report["benchmarks"]:
        if b.get("run_type") != "aggregate":
            iterations.setdefault(b["run_name"], b["iterations"])
    for b in report["benchmarks"]:
        if b["run_name"] in with_median and b.get("aggregate_name") != "median":
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        parts = b["run_name"].split("/")
        families.setdefault(parts[0], []).append((parts[1:], b))
    for family, rows in families.items():
        arg_names = [p.split(":")[0] for p in rows[0][0]]
        counters = [k for k in rows[0][1] if k not in SKIP]
        print(f"### {family}\n")
        spread = ["CPU cv"] if cv else []
        print("| " + " | ".join(arg_names + ["CPU time"] + spread + ["wall time", "iterations" if not with_median else "iterations (each run)"] + counters) + " |")
        print("|" + "---:|" * (len(arg_names) + 3 + len(spread) + len(counters)))
        for args, b in rows:
            cells = [a.split(":")[1] for a in args]
            cells += [fmt_time(b["cpu_time"], b["time_unit"])]
            if cv:
                cells += [f"{100 * cv.get(b['run_name'], 0):.1f}%"]
            cells += [fmt_time(b["real_time"], b["time_unit"]),
                      str(iterations.get(b["run_name"], b["iterations"]))]
            cells += [fmt_count(b[c]) for c in counters]
            print("| " + " | ".join(cells) + " |")
        print()


if __name__ == "__main__":
    main()
