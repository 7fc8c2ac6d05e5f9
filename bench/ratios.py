#!/usr/bin/env python3
"""Reads Google Benchmark JSON (velkrona_bench --benchmark_format=json) from
standard input and prints, per shape, ns per record and per value of each
routine, and ratios as the README writes them: Velkrona's time over the
other's, so that below 1 Velkrona is faster. Where a shape has a routine of
its own, that routine is Velkrona's; beyond the count limit it is the generic
routine. With repetitions, the fastest run of each counts."""
import json
import sys

from results import SHAPE, fastest

rows = {}
for (kind, shape), t in fastest(json.load(sys.stdin)).items():
    m = SHAPE.fullmatch(shape)
    if m:
        rows.setdefault(shape, {})[kind] = (t, t / int(m.group(3)))

print(f"{'shape':16} {'fixed ns':>9} {'ns/value':>9} {'generic ns':>10} {'plain ns':>9} {'scalar ns':>9}"
      f" {'fixed/gen':>9} {'fixed/plain':>11} {'fixed/scalar':>12}")
for shape, r in rows.items():
    if "fixed" not in r:
        continue
    f = r["fixed"][0]
    cells = [f"{shape:16}", f"{f:9.2f}", f"{r['fixed'][1]:9.3f}"]
    for kind, width in (("generic", 10), ("plain", 9), ("scalar", 9)):
        cells.append(f"{r[kind][0]:{width}.2f}" if kind in r else " " * width)
    for kind, width in (("generic", 9), ("plain", 11), ("scalar", 12)):
        cells.append(f"{f / r[kind][0]:{width}.2f}" if kind in r else " " * width)
    print(" ".join(cells))
print()
print(f"{'generic shape':16} {'generic ns':>10} {'ns/value':>9} {'plain ns':>9} {'gen/plain':>9}")
for shape, r in rows.items():
    if "fixed" in r or "generic" not in r:
        continue
    g = r["generic"][0]
    if "plain" in r:
        p = r["plain"][0]
        print(f"{shape:16} {g:10.2f} {r['generic'][1]:9.3f} {p:9.2f} {g / p:9.2f}")
    else:
        print(f"{shape:16} {g:10.2f} {r['generic'][1]:9.3f}")
