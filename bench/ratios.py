#!/usr/bin/python3
# Copyright 2026 The checked developers
# SPDX-License-Identifier: BSL-1.0

"""Markdown tables of ratios from integer-bench's JSON output.

Usage: bench/ratios.py LABEL=FILE.json...   (one per build)

Each time is the median over the repetitions (the single run where there is
one), in CPU time. For the array workloads, one table per build: each
variant's time divided by raw int32_t's and by the builtins peer's, in
cache (1,024 elements) and at memory size (8 Mi), with no failing rows and
with about 1%; raw_again / raw is the A/A control. For text, one table:
checked's time divided by each peer's, a column per build; std_again / std
is the A/A control. Exits with status 1 when a benchmark reported an error.
"""

import json
import sys

SIZES = (("cache", "1024"), ("memory", str(8 << 20)))
SHARES = (("0%", "0"), ("1%", "1"))
WORKLOADS = ("add", "subtract", "multiply", "divide", "sum", "dot", "axpy_div")
ARRAY_VARIANTS = (
    ("raw_again", "raw int32_t again (A/A)"),
    ("builtins", "builtins + range test"),
    ("loop", "Integer operator loop"),
    ("bulk", "bulk kernel"),
)


def load(path):
    """{run name less /iterations:N and /min_time:T: (CPU time, failing
    share)}; errors."""
    with open(path, encoding="utf-8") as file:
        benchmarks = json.load(file)["benchmarks"]
    times, errors = {}, []
    for entry in benchmarks:
        name = "/".join(part for part in entry["run_name"].split("/")
                        if not part.startswith(("iterations:", "min_time:")))
        if entry.get("error_occurred"):
            errors.append(f"{name}: {entry.get('error_message')}")
            continue
        median = entry.get("aggregate_name") == "median"
        if median or entry.get("run_type") == "iteration":
            if median or name not in times:
                times[name] = (entry["cpu_time"], entry.get("failing"))
    return times, errors


def ratio(times, numerator, denominator):
    if numerator not in times or denominator not in times:
        return ""
    return f"{times[numerator][0] / times[denominator][0]:.2f}"


def array_table(label, times):
    found = {name.split("/")[1] for name in times if name.startswith("array/")}
    workloads = [w for w in WORKLOADS if w in found] + sorted(
        found.difference(WORKLOADS))
    if not workloads:
        return []
    columns = [f"{size} {share}" for size, _ in SIZES for share, _ in SHARES]
    lines = [
        f"| {label}: time / raw int32_t | " + " | ".join(columns) +
        " | time / builtins | " + " | ".join(columns) + " |",
        "|---" * (2 + 2 * len(columns)) + "|",
    ]
    shares = []
    for workload in workloads:
        for variant, caption in ARRAY_VARIANTS:
            cells = [f"`{workload}` {caption}"]
            for peer in ("raw", "builtins"):
                if peer == "builtins":
                    cells.append("")
                for _, n in SIZES:
                    for _, fail in SHARES:
                        args = f"n:{n}/fail:{fail}"
                        this = f"array/{workload}/{variant}/{args}"
                        skip = peer == "builtins" and variant in (
                            "raw_again", "builtins")
                        cells.append("" if skip else ratio(
                            times, this, f"array/{workload}/{peer}/{args}"))
                        if fail != "0" and this in times:
                            shares.append(times[this][1] or 0.0)
            lines.append("| " + " | ".join(cells) + " |")
    if shares:
        lines.append("")
        lines.append(f"Failing rows where about 1% fail: "
                     f"{100 * min(shares):.1f}% to {100 * max(shares):.1f}%.")
    return lines


def text_table(labelled):
    rows = []  # (caption, numerator, denominator)
    for _, times in labelled:
        for name in sorted(times):
            parts = name.split("/")
            if parts[0] != "text" or parts[2] == "checked":
                continue
            workload, peer = parts[1], parts[2]
            if peer.endswith("_again"):
                row = (f"`{workload}` {peer} / {peer[:-6]} (A/A)", name,
                       f"text/{workload}/{peer[:-6]}")
            else:
                row = (f"`{workload}` checked / {peer}",
                       f"text/{workload}/checked", name)
            if row not in rows:
                rows.append(row)
    if not rows:
        return []
    lines = [
        "| text: time | " + " | ".join(label for label, _ in labelled) + " |",
        "|---" * (1 + len(labelled)) + "|",
    ]
    for caption, numerator, denominator in rows:
        cells = [ratio(times, numerator, denominator) for _, times in labelled]
        lines.append(f"| {caption} | " + " | ".join(cells) + " |")
    return lines


def main(arguments):
    if not arguments or any("=" not in argument for argument in arguments):
        sys.exit(__doc__)
    labelled, failed = [], False
    for argument in arguments:
        label, path = argument.rsplit("=", 1)
        times, errors = load(path)
        for error in errors:
            print(f"{label}: {error}", file=sys.stderr)
            failed = True
        labelled.append((label, times))
    for label, times in labelled:
        lines = array_table(label, times)
        if lines:
            print("\n".join(lines) + "\n")
    lines = text_table(labelled)
    if lines:
        print("\n".join(lines))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
