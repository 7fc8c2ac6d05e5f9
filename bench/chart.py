#!/usr/bin/env python3
"""Turns the benchmark's JSON output into the README's first performance
table and its chart.

    build/release/bin/velkrona_bench --benchmark_filter='^report/' \\
        --benchmark_format=json > build/bench/report-1.json
    bench/chart.py build/bench/report-1.json docs/performance.svg

The table, written to standard output in Markdown, has one row per width at
the width's count limit, unsigned, bit offset 0: ns per value of Velkrona's
routine, its generic routine on the same shape, a plain bit reader, the peer
decoder and the floor, each its fastest block, and ratios, Velkrona's time
over the other's, the median over the blocks timed in turn, as the README
shows them; with repetitions, the fastest block of all and the median of the
repetitions' ratios. With a second argument the script also draws the same
figures into that SVG file, ns per value by width. Drawing needs gnuplot
(Debian: gnuplot-nox); without it the script says so and stops before
writing anything."""
import json
import shutil
import subprocess
import sys

from results import SHAPE, in_turn

KINDS = ["fixed", "generic", "plain", "peer", "floor"]
LABELS = {"fixed": "Velkrona", "generic": "Velkrona generic", "plain": "plain bit reader",
          "peer": "ecCodes", "floor": "floor (int32 to double)"}


def load(path):
    """The run's context, and {(width, count, offset, sign): (ns, ratios)}
    of the report's shapes (see results.in_turn)."""
    with open(path) as f:
        data = json.load(f)
    rows = {}
    for shape, figures in in_turn(data, "report").items():
        m = SHAPE.fullmatch(shape)
        sign, w, n, off = m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))
        rows[(w, n, off, sign)] = figures
    return data.get("context", {}), rows


def at_limits(rows):
    """[(width, count, figures)] at each width's count limit (the largest
    count the run measured at the width), unsigned, bit offset 0."""
    limits = {}
    for (w, n, off, sign) in rows:
        limits[w] = max(limits.get(w, 0), n)
    return [(w, n, rows[(w, n, 0, "u")]) for w, n in sorted(limits.items()) if (w, n, 0, "u") in rows]


def table(rows):
    out = ["| shape | Velkrona ns/value | generic | plain | peer | floor | Velkrona/peer | Velkrona/generic | Velkrona/floor |",
           "|---|---|---|---|---|---|---|---|---|"]
    for w, n, (ns, ratios) in at_limits(rows):
        if "fixed" not in ns:
            continue
        cell = lambda k: f"{ns[k]:.3f}" if k in ns else "-"
        ratio = lambda k: f"{ratios[k]:.2f}" if k in ratios else "-"
        out.append(f"| u{w}_x{n}_at0 | {ns['fixed']:.3f} | {cell('generic')} | {cell('plain')} | "
                   f"{cell('peer')} | {cell('floor')} | {ratio('peer')} | {ratio('generic')} | {ratio('floor')} |")
    return "\n".join(out)


def chart(rows, svg):
    figures = at_limits(rows)
    lines = []
    for kind in KINDS:
        pts = [(w, ns[kind]) for w, n, (ns, _) in figures if kind in ns]
        if pts:
            lines.append((kind, pts))
    script = [f"set terminal svg size 900,520 dynamic font 'sans,12'", f"set output '{svg}'",
              "set title \"ns per value at each width's count limit (unsigned, bit offset 0)\"",
              "set xlabel 'field width (bits)'", "set ylabel 'ns per value'", "set logscale y",
              "set key outside right", "set grid", "set xtics (" +
              ", ".join(str(w) for w, n, r in figures) + ")"]
    plots = [f"'-' using 1:2 with linespoints lw 2 title '{LABELS[k]}'" for k, _ in lines]
    script.append("plot " + ", ".join(plots))
    for _, pts in lines:
        script += [f"{w} {v}" for w, v in pts] + ["e"]
    subprocess.run(["gnuplot"], input="\n".join(script) + "\n", text=True, check=True)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(f"usage: {sys.argv[0]} results.json [chart.svg]")
    if len(sys.argv) > 2 and shutil.which("gnuplot") is None:
        sys.exit(f"{sys.argv[0]}: gnuplot is not installed, so the chart cannot be drawn "
                 "(apt-get install gnuplot-nox); run without the SVG argument for the table alone")
    context, rows = load(sys.argv[1])
    if len(sys.argv) > 2:
        chart(rows, sys.argv[2])
    cpus = context.get("num_cpus", "?")
    mhz = context.get("mhz_per_cpu", "?")
    print(f"Measured on {context.get('host_name', 'this machine')}: {cpus} CPUs at {mhz} MHz, "
          f"{context.get('date', '')}.\n")
    print(table(rows))


if __name__ == "__main__":
    main()
