#!/usr/bin/env python3
"""Reads velkrona_compare's JSON from standard input and prints, per width,
the after/before ratio of the generic routine's time on each shape: long
arrays of 1,000 and 65,535 values and the shortest generic request, each
unsigned and signed at bit offsets 0 and 3 (below 1, the after build is
faster), the smallest and the largest of them, and the after build's ns per
value at 1,000; then the smallest and the largest ratio of all, to three
decimals.
Each benchmark times the two builds in turn: the ratio is the median of
its counter after/before over the repetitions, and the ns per value the
after build's fastest block (counter after_ns), the smallest over them. A
column that a --benchmark_filter left without any figure is left out; a
shape it left out of a column that has figures is shown as "-"."""
import json
import sys

from results import SHAPE, in_turn

data = json.load(sys.stdin)
runs = {}
for family in ("long", "short"):
    for shape, (ns, ratios) in in_turn(data, family).items():
        m = SHAPE.fullmatch(shape)
        sign, width, count, offset = m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))
        key = (family if family == "short" else f"{family}{count}", sign, offset)
        runs.setdefault(width, {})[key] = {"ratio": ratios["before"], "count": count,
                                           "after_ns": ns["after"], "shape": f"{family}/{shape}"}


def cell(row, kind, sign, offset):
    r = row.get((kind, sign, offset))
    return r["ratio"] if r else None


def after_ns(row, kind, sign, offset):
    r = row.get((kind, sign, offset))
    return r["after_ns"] if r else None


order = [(s, b) for s in "us" for b in (0, 3)]
# (kind, heading, figures of a width's shapes in `order`): the ratio columns,
# then the after build's ns per value.
columns = [("long1000", "at 1,000", cell), ("long65535", "at 65,535", cell),
           ("short", "shortest (count)", cell), ("long1000", "ns/value after at 1,000", after_ns)]
figures = {width: [[f(row, kind, s, b) for s, b in order] for kind, _, f in columns]
           for width, row in runs.items()}
kept = [i for i in range(len(columns))
        if any(x is not None for cells in figures.values() for x in cells[i])]
ratio_columns = [i for i in kept if columns[i][2] is cell]
if not ratio_columns:
    sys.exit("compare.py: the input holds no velkrona_compare figures")

headings = []
for i in kept:
    heading = columns[i][1]
    if i == ratio_columns[0]:
        heading = f"after/before {heading}: u@0 u@3 s@0 s@3"
    headings.append(heading)
    if i == ratio_columns[-1]:
        headings += ["min", "max"]
print("| W | " + " | ".join(headings) + " |")
print("|---" * (len(headings) + 1) + "|")
for width in sorted(runs):
    row, cells = runs[width], figures[width]
    texts = []
    for i in kept:
        text = " ".join("-" if x is None else f"{x:.2f}" for x in cells[i])
        if columns[i][0] == "short":
            n = next((r["count"] for k, r in row.items() if k[0] == "short"), None)
            text += f" ({n})" if n is not None else ""
        texts.append(text)
        if i == ratio_columns[-1]:
            ratios = [x for j in ratio_columns for x in cells[j] if x is not None]
            texts += [f"{min(ratios):.2f}", f"{max(ratios):.2f}"] if ratios else ["-", "-"]
    print(f"| {width} | " + " | ".join(texts) + " |")

every = sorted((r["ratio"], r["shape"]) for row in runs.values() for r in row.values())
(low, low_shape), (high, high_shape) = every[0], every[-1]
print(f"\nafter/before over {len(every)} shapes: {low:.3f} ({low_shape}) to {high:.3f} ({high_shape})")
