#!/usr/bin/env python3
"""Reads Google Benchmark JSON (velkrona_bench --benchmark_format=json) from
standard input and prints, for the families the run measured: per shape, ns
per record and per value of each routine, and ratios as the README writes
them: Velkrona's time over the other's, so that below 1 Velkrona is faster.
Where a shape has a routine of its own, that routine is Velkrona's; beyond
the count limit it is the generic routine. With repetitions, the fastest run
of each counts. Then the long-array table (kind long) and the count-limit
table (kind limit), whose decoders are timed in turn, as the README shows
them."""
import json
import sys

from results import SHAPE, fastest, in_turn

rows = {}
data = json.load(sys.stdin)
for (kind, shape), t in fastest(data).items():
    m = SHAPE.fullmatch(shape)
    if m:
        rows.setdefault(shape, {})[kind] = (t, t / int(m.group(3)))

sections = []  # each a list of lines, printed with a blank line between them

lines = []
for shape, r in rows.items():
    if "fixed" not in r:
        continue
    f = r["fixed"][0]
    cells = [f"{shape:16}", f"{f:9.2f}", f"{r['fixed'][1]:9.3f}"]
    for kind, width in (("generic", 10), ("plain", 9), ("scalar", 9)):
        cells.append(f"{r[kind][0]:{width}.2f}" if kind in r else " " * width)
    for kind, width in (("generic", 9), ("plain", 11), ("scalar", 12)):
        cells.append(f"{f / r[kind][0]:{width}.2f}" if kind in r else " " * width)
    lines.append(" ".join(cells))
if lines:
    sections.append([f"{'shape':16} {'fixed ns':>9} {'ns/value':>9} {'generic ns':>10} {'plain ns':>9} "
                     f"{'scalar ns':>9} {'fixed/gen':>9} {'fixed/plain':>11} {'fixed/scalar':>12}"] + lines)

lines = []
for shape, r in rows.items():
    if "fixed" in r or "generic" not in r:
        continue
    g = r["generic"][0]
    if "plain" in r:
        p = r["plain"][0]
        lines.append(f"{shape:16} {g:10.2f} {r['generic'][1]:9.3f} {p:9.2f} {g / p:9.2f}")
    else:
        lines.append(f"{shape:16} {g:10.2f} {r['generic'][1]:9.3f}")
if lines:
    sections.append([f"{'generic shape':16} {'generic ns':>10} {'ns/value':>9} {'plain ns':>9} {'gen/plain':>9}"]
                    + lines)

# Long arrays (kind long): per width, the generic routine's ns per value at
# 1,000 and 65,535 values (u/s at offsets 0 and 3), then over the four
# shapes of each count the largest ratio of the generic routine's time per
# value to the plain bit reader's, to the peer's (unsigned; timed at offset 0
# where it ignores the offset) and to that of the routine made for the width
# at its count limit, all timed in turn (counters generic/<kind>).
long_rows = {}
for shape, figures in in_turn(data, "long").items():
    m = SHAPE.fullmatch(shape)
    sign, w, n, off = m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))
    long_rows.setdefault(w, {})[(sign, n, off)] = figures
if long_rows:
    counts = (1000, 65535)
    shapes = [(s, o) for s in "us" for o in (0, 3)]
    lines = ["| W | ns/value at 1,000: u@0 u@3 s@0 s@3 | at 65,535 | generic/plain (max) | generic/peer (max) | generic/fixed (max) |",
             "|---|---|---|---|---|---|"]
    for w, r in sorted(long_rows.items()):
        cells, worst = [], {"plain": [], "peer": [], "fixed": []}
        for n in counts:
            cells.append(" ".join(f"{r[(s, n, o)][0]['generic']:.2f}" if (s, n, o) in r
                                  else "-" for s, o in shapes))
            for s, o in shapes:
                for kind, ratio in r.get((s, n, o), ({}, {}))[1].items():
                    worst[kind].append(ratio)
        fmt = lambda xs: f"{max(xs):.2f}" if xs else "-"
        lines.append(f"| {w} | {cells[0]} | {cells[1]} | {fmt(worst['plain'])} | {fmt(worst['peer'])} | "
                     f"{fmt(worst['fixed'])} |")
    sections.append(lines)

# Count limits (kind limit): per width, over its 16 shapes at the count limit
# (8 bit offsets, unsigned and signed; 8 unsigned ones at width 1), the
# smallest and largest ratio of the fixed routine's time to the generic
# routine's on the same shape, both timed in turn (counter fixed/generic, the
# median over repetitions), and the range of their ns per value (counters
# fixed_ns and generic_ns, the fastest block of each, the smallest over
# repetitions); then the range of the ratio over all of them.
limit_rows = {}
for shape, figures in in_turn(data, "limit").items():
    limit_rows.setdefault(int(SHAPE.fullmatch(shape).group(2)), {})[shape] = figures
if limit_rows:
    every = []
    lines = ["| W | count limit | fixed/generic (min) | (max) | fixed ns/value | generic ns/value |",
             "|---|---|---|---|---|---|"]
    for w, shapes in sorted(limit_rows.items()):
        ratios = sorted((ratios["generic"], shape) for shape, (_, ratios) in shapes.items())
        every += ratios
        n = int(SHAPE.fullmatch(ratios[0][1]).group(3))
        span = lambda k: (f"{min(ns[k] for ns, _ in shapes.values()):.2f} to "
                          f"{max(ns[k] for ns, _ in shapes.values()):.2f}")
        (lo, lo_shape), (hi, hi_shape) = ratios[0], ratios[-1]
        lines.append(f"| {w} | {n} | {lo:.2f} {lo_shape} | {hi:.2f} {hi_shape} | {span('fixed')} | {span('generic')} |")
    every.sort()
    sections.append(lines)
    sections.append([f"fixed/generic at the count limits, {len(every)} shapes: {every[0][0]:.2f} "
                     f"({every[0][1]}) to {every[-1][0]:.2f} ({every[-1][1]}); above 1, the generic "
                     f"routine is faster, at {sum(1 for x, _ in every if x > 1)} of them"])

print("\n\n".join("\n".join(lines) for lines in sections))
