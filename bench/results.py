"""Reading Google Benchmark JSON from velkrona_bench, shared by the scripts."""
import re
import statistics

SHAPE = re.compile(r"([su])(\d+)_x(\d+)_at(\d)")


def runs(data):
    """(kind, shape, benchmark) for each run in the parsed JSON, a benchmark
    being named kind/shape; aggregates and failed runs are left out."""
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        kind, _, shape = b.get("run_name", b["name"]).partition("/")
        yield kind, shape.split("/")[0], b


def in_turn(data, family):
    """{shape: (ns, ratios)} of the benchmarks of `family` that time
    decoders in turn: ns[name] is the counter <name>_ns, ns per value, the
    smallest over the repetitions; ratios[name] the counter <first>/<name>,
    the median over them."""
    found = {}
    for kind, shape, b in runs(data):
        if kind != family or not SHAPE.fullmatch(shape):
            continue
        ns, ratios = found.setdefault(shape, ({}, {}))
        for counter, value in b.items():
            if counter.endswith("_ns"):
                name = counter[:-3]
                ns[name] = min(value, ns.get(name, value))
            elif counter.count("/") == 1 and isinstance(value, (int, float)):
                ratios.setdefault(counter.split("/")[1], []).append(value)
    return {shape: (ns, {name: statistics.median(r) for name, r in ratios.items()})
            for shape, (ns, ratios) in found.items()}
