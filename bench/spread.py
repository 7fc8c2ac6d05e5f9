#!/usr/bin/env python3
"""Reads the JSON output of two or more runs of the same benchmarks
(velkrona_bench or velkrona_compare, --benchmark_format=json) and prints,
per kind, how far the figures moved from one run to another: for each
shape's ratios (the median of each run, as the other scripts give them) and
ns per value (the fastest block of each run), the largest over the smallest
of the runs; then the largest of those, with its shape, and how many lie
within 5 %. Figures that a run lacks are left out.

    bench/spread.py build/bench/long-1.json build/bench/long-2.json"""
import json
import sys

from results import in_turn, runs

if len(sys.argv) < 3:
    sys.exit("usage: bench/spread.py RUN.json RUN.json [RUN.json ...]")
datas = []
for path in sys.argv[1:]:
    with open(path) as f:
        datas.append(json.load(f))
kinds = sorted({kind for data in datas for kind, _, _ in runs(data)})
for kind in kinds:
    per_run = [in_turn(data, kind) for data in datas]
    moves = {"ratios": [], "ns per value": []}
    for shape in sorted(set().union(*per_run)):
        if not all(shape in run for run in per_run):
            continue
        for what, index in (("ns per value", 0), ("ratios", 1)):
            for name in per_run[0][shape][index]:
                values = [run[shape][index].get(name) for run in per_run]
                if None not in values and min(values) > 0:
                    label = f"{shape}, over {name}" if index else f"{shape}, {name}"
                    moves[what].append((max(values) / min(values), label))
    texts = []
    for what, found in moves.items():
        if found:
            worst, where = max(found)
            within = sum(1 for move, _ in found if move <= 1.05)
            texts.append(f"{what} by at most {worst:.3f} times ({where}), {within} of {len(found)} within 5 %")
    if texts:
        print(f"{kind}, over {len(datas)} runs: " + "; ".join(texts))
