#!/usr/bin/env python3
"""Reads velkrona_compare's JSON from standard input and prints, per width,
the after/before ratio of the generic routine's time on each shape: long
arrays of 1,000 and 65,535 values and the shortest generic request, each
unsigned and signed at bit offsets 0 and 3 (below 1, the after build is
faster), the largest of them, and the after build's ns per value at 1,000.
With repetitions, the fastest run of each, by process CPU time, counts.
Shapes a --benchmark_filter left out are shown as "-"."""
import json
import sys

from results import SHAPE, fastest

runs = {}
for (kind, shape), t in fastest(json.load(sys.stdin), "cpu_time").items():
    family, _, build = kind.rpartition("-")
    m = SHAPE.fullmatch(shape)
    if m:
        sign, width, count, offset = m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))
        key = (family if family == "short" else f"{family}{count}", sign, offset)
        runs.setdefault(width, {}).setdefault(key, {})[build] = (t, count)


def cell(row, kind, sign, offset):
    r = row.get((kind, sign, offset), {})
    return r["after"][0] / r["before"][0] if "after" in r and "before" in r else None


order = [(s, b) for s in "us" for b in (0, 3)]
print("| W | after/before at 1,000: u@0 u@3 s@0 s@3 | at 65,535 | shortest (count) | max | ns/value after at 1,000 |")
print("|---|---|---|---|---|---|")
for width in sorted(runs):
    row = runs[width]
    cols, ratios = [], []
    for kind in ("long1000", "long65535", "short"):
        cells = [cell(row, kind, s, b) for s, b in order]
        ratios += [c for c in cells if c is not None]
        text = " ".join("-" if c is None else f"{c:.2f}" for c in cells)
        if kind == "short":
            n = next((r["after"][1] for k, r in row.items() if k[0] == "short" and "after" in r), None)
            text += f" ({n})" if n is not None else ""
        cols.append(text)
    ns = [row.get(("long1000", s, b), {}).get("after") for s, b in order]
    ns_text = " ".join("-" if x is None else f"{x[0] / x[1]:.2f}" for x in ns)
    top = f"{max(ratios):.2f}" if ratios else "-"
    print(f"| {width} | {cols[0]} | {cols[1]} | {cols[2]} | {top} | {ns_text} |")
