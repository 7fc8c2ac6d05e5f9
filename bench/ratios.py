#!/usr/bin/env python3
"""Reads Google Benchmark JSON (velkrona_bench --benchmark_format=json) from
standard input and prints tables of the families the run measured, as
bench/README.md shows them. Every benchmark times its decoders in turn (see
results.in_turn): a decoder's ns is its fastest block, the smallest over the
repetitions, and a ratio, the first decoder's time over the other's, the
median over them; below 1, the first is faster. First the routines made for
one shape (kind fixed) beside the generic routine, the plain bit reader and
the scalar path, then the generic routines (kind generic) beside the plain
bit reader, each in ns per record and per value; then the long-array table
(kind long) and the count-limit table (kind limit), with the shapes where
the generic routine is the faster listed last, each ratio to three
decimals."""
import json
import sys
import textwrap

from results import SHAPE, in_turn

data = json.load(sys.stdin)
sections = []  # each a list of lines, printed with a blank line between them


def family(kind, others):
    """The table of kind `kind`: per shape, ns per record and per value of
    its first decoder, `kind`, and of each of `others`, then the ratios
    <kind>/<other>. A decoder that a shape lacks leaves its cells blank."""
    names = [kind] + others
    ratios_of = [f"{kind}/{name}" for name in others]
    lines = []
    for shape, (ns, ratios) in sorted(in_turn(data, kind).items(), key=lambda item: order(item[0])):
        count = int(SHAPE.fullmatch(shape).group(3))
        cells = [f"{shape:16}"]
        cells += [f"{ns[n] * count:10.2f} {ns[n]:7.3f}" if n in ns else " " * 18 for n in names]
        cells += [f"{ratios[n]:{len(h)}.2f}" if n in ratios else " " * len(h) for n, h in zip(others, ratios_of)]
        lines.append(" ".join(cells).rstrip())
    if lines:
        heads = [f"{'shape':16}"] + [f"{n + ' ns':>10} {'/value':>7}" for n in names] + ratios_of
        sections.append([" ".join(heads)] + lines)


def order(shape):
    """Width, count, bit offset, then unsigned before signed."""
    sign, w, n, off = SHAPE.fullmatch(shape).groups()
    return int(w), int(n), int(off), sign == "s"


family("fixed", ["generic", "plain", "scalar"])
family("generic", ["plain"])

# Long arrays (kind long): per width, the generic routine's ns per value at
# 1,000 and 65,535 values (u/s at offsets 0 and 3), then over all the
# width's shapes, both counts together (eight; four unsigned ones at width
# 1), the largest ratio of the generic routine's time per value to the plain
# bit reader's, to the peer's (unsigned; timed at offset 0 where it ignores
# the offset) and to that of the routine made for the width at its count
# limit, all timed in turn (counters generic/<kind>).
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
# repetitions); then the range of the ratio over all of them, and the shapes
# where it is above 1.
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
    above = sorted(((shape, x) for x, shape in every if x > 1), key=lambda item: order(item[0]))
    sections.append(lines)
    sections.append([f"fixed/generic at the count limits, {len(every)} shapes: {every[0][0]:.2f} "
                     f"({every[0][1]}) to {every[-1][0]:.2f} ({every[-1][1]}); above 1, the generic "
                     f"routine is faster, at {len(above)} of them"]
                    + textwrap.wrap(", ".join(f"{shape} {x:.3f}" for shape, x in above), 100,
                                    initial_indent="  ", subsequent_indent="  "))

print("\n\n".join("\n".join(lines) for lines in sections))
