#!/usr/bin/python3
# Copyright 2026 The checked developers
# SPDX-License-Identifier: BSL-1.0

"""Markdown tables of ratios from integer-bench's JSON output.

Usage: bench/ratios.py LABEL=FILE.json...   (one per build)

Times are CPU times. A cell is the median of the ratios of every repetition
of one benchmark to every repetition of the other, with the 25th and 75th
percentiles of those ratios in brackets ("1.23 (1.20-1.26)"); a single
number where each side ran once. A file written with aggregates only
(--benchmark_report_aggregates_only=true) gives medians alone.

For each build: its processor, vector extensions and kernel set (from the
benchmark's context); then, a row for each array workload and data shape
and a column for each size, the kernels' time over raw int32_t's, over the
branch-free checked peer's and over the Integer operator loop's; the two
peers' over raw; each failing shape over its clean shape (for the kernels
and the branch-free peer); and the A/A control, raw_again over raw. Then a
table of the scalar operators' dependent chains and one of the text
workloads: checked over each peer, a column per build, and X_again over X
(A/A). Exits with status 1 when a benchmark reported an error.
"""

import json
import statistics
import sys

SIZES = ((1 << 10, "1 Ki"), (32 << 10, "32 Ki"), (1 << 20, "1 Mi"),
         (8 << 20, "8 Mi"), (64 << 20, "64 Mi"))
WORKLOADS = ("add", "subtract", "multiply", "divide", "sum", "dot")
SHAPES = ("small", "large", "near", "scattered", "runs")
FAILING = ("scattered", "runs")
UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def clean_shape(workload, shapes):
    """The shape a workload's failing shapes are made from."""
    return "small" if "small" in shapes.get(workload, ()) else "large"


class Build:
    """One build's runs: every repetition's CPU time in ns, by name."""

    def __init__(self, label, path):
        self.label = label
        with open(path, encoding="utf-8") as file:
            report = json.load(file)
        self.context = report.get("context", {})
        self.samples, self.medians, self.failing = {}, {}, {}
        self.errors = []
        for entry in report["benchmarks"]:
            name = "/".join(
                part for part in entry["run_name"].split("/")
                if not part.startswith(("iterations:", "min_time:",
                                        "repeats:", "threads:")))
            if entry.get("error_occurred"):
                self.errors.append(f"{name}: {entry.get('error_message')}")
                continue
            time = entry["cpu_time"] * UNITS[entry.get("time_unit", "ns")]
            if entry.get("run_type") == "aggregate":
                if entry.get("aggregate_name") == "median":
                    self.medians[name] = time
                continue
            self.samples.setdefault(name, []).append(time)
            if "failing" in entry:
                self.failing[name] = entry["failing"]
        for name, time in self.medians.items():
            self.samples.setdefault(name, [time])

    def ratio(self, numerator, denominator):
        """'median (p25-p75)' of numerator / denominator, or ''."""
        if numerator not in self.samples or denominator not in self.samples:
            return ""
        ratios = sorted(a / b for a in self.samples[numerator]
                        for b in self.samples[denominator])
        median = statistics.median(ratios)
        if len(ratios) == 1:
            return f"{median:.2f}"
        p25, _, p75 = statistics.quantiles(ratios, n=4, method="inclusive")
        return f"{median:.2f} ({p25:.2f}-{p75:.2f})"

    def header(self):
        c = self.context
        return (f"{self.label}: {c.get('processor', 'unknown processor')}"
                f" ({c.get('num_cpus', '?')} CPUs, {c.get('mhz_per_cpu', '?')}"
                f" MHz); vector extensions: "
                f"{c.get('vector_extensions', 'unknown')}; kernels: "
                f"{c.get('bulk_target', 'unknown')}")


def array_layout(build):
    """The workloads, their shapes and the sizes present, in order."""
    shapes, sizes = {}, set()
    for name in build.samples:
        parts = name.split("/")
        if parts[0] != "array" or len(parts) != 5:
            continue
        shapes.setdefault(parts[1], set()).add(parts[3])
        sizes.add(int(parts[4].removeprefix("n:")))
    workloads = [w for w in WORKLOADS if w in shapes] + sorted(
        set(shapes).difference(WORKLOADS))
    ordered = {
        w: [s for s in SHAPES if s in shapes[w]] +
        sorted(shapes[w].difference(SHAPES)) for w in workloads
    }
    columns = [(n, caption) for n, caption in SIZES if n in sizes] + [
        (n, f"n={n}") for n in sorted(sizes.difference(n for n, _ in SIZES))
    ]
    return ordered, columns


def table(title, columns, rows):
    """rows: (caption, [cell per column]); no table where all are empty."""
    rows = [(caption, cells) for caption, cells in rows if any(cells)]
    if not rows:
        return []
    lines = [
        f"| {title} | " + " | ".join(caption for _, caption in columns) + " |",
        "|---" * (1 + len(columns)) + "|",
    ]
    lines += [f"| {caption} | " + " | ".join(cells) + " |"
              for caption, cells in rows]
    return lines + [""]


def array_tables(build):
    shapes, columns = array_layout(build)
    if not shapes:
        return []

    def name(workload, variant, shape, n):
        return f"array/{workload}/{variant}/{shape}/n:{n}"

    def over(numerator, denominator):
        return [(f"`{w}` {s}", [
            build.ratio(name(w, numerator, s, n), name(w, denominator, s, n))
            for n, _ in columns
        ]) for w in shapes for s in shapes[w]]

    lines = []
    for title, numerator, denominator in (
            ("bulk kernel / raw int32_t", "bulk", "raw"),
            ("bulk kernel / branch-free int32_t peer", "bulk", "branchfree"),
            ("bulk kernel / Integer operator loop", "bulk", "loop"),
            ("branch-free int32_t peer / raw int32_t", "branchfree", "raw"),
            ("branchy builtins peer / raw int32_t", "branchy", "raw"),
            ("A/A: raw_again / raw", "raw_again", "raw")):
        lines += table(f"{build.label}: {title}", columns,
                       over(numerator, denominator))

    rows = []
    for w in shapes:
        clean = clean_shape(w, shapes)
        for s in FAILING:
            if s not in shapes[w]:
                continue
            for variant, caption in (("bulk", "bulk"),
                                     ("branchfree", "branch-free")):
                rows.append((f"`{w}` {caption} {s} / {clean}", [
                    build.ratio(name(w, variant, s, n),
                                name(w, variant, clean, n))
                    for n, _ in columns
                ]))
    lines += table(f"{build.label}: failing / clean", columns, rows)

    shares = []
    for s in FAILING:
        found = [build.failing[k] for k in build.failing
                 if k.startswith("array/") and k.split("/")[3] == s]
        if found:
            shares.append(f"{s} {100 * min(found):.2f}% to "
                          f"{100 * max(found):.2f}%")
    if shares:
        lines += ["Failing elements or steps: " + "; ".join(shares) + ".", ""]
    return lines


def peer_table(builds, prefix):
    """A row for checked over each peer of each PREFIX/WORKLOAD, and for
    X_again over X; a column per build."""
    rows = []  # (caption, numerator, denominator)
    for build in builds:
        for name in sorted(build.samples):
            parts = name.split("/")
            if parts[0] != prefix or len(parts) != 3 or parts[2] == "checked":
                continue
            workload, peer = parts[1], parts[2]
            if peer.endswith("_again"):
                row = (f"`{workload}` {peer} / {peer[:-6]} (A/A)", name,
                       f"{prefix}/{workload}/{peer[:-6]}")
            else:
                row = (f"`{workload}` checked / {peer}",
                       f"{prefix}/{workload}/checked", name)
            if row not in rows:
                rows.append(row)
    columns = [(None, build.label) for build in builds]
    return table(f"{prefix}: time", columns, [
        (caption, [build.ratio(numerator, denominator) for build in builds])
        for caption, numerator, denominator in rows
    ])


def main(arguments):
    if not arguments or any("=" not in argument for argument in arguments):
        sys.exit(__doc__)
    builds, failed = [], False
    for argument in arguments:
        build = Build(*argument.rsplit("=", 1))
        for error in build.errors:
            print(f"{build.label}: {error}", file=sys.stderr)
            failed = True
        builds.append(build)
    for build in builds:
        print(build.header() + "\n")
        lines = array_tables(build)
        if lines:
            print("\n".join(lines))
    for prefix in ("chain", "text"):
        lines = peer_table(builds, prefix)
        if lines:
            print("\n".join(lines))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
