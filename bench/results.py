"""Reading Google Benchmark JSON from velkrona_bench, shared by the scripts."""
import re

SHAPE = re.compile(r"([su])(\d+)_x(\d+)_at(\d)")


def fastest(data, time="real_time"):
    """{(kind, shape): ns per record} from the parsed JSON. A benchmark is
    named kind/shape; with --benchmark_repetitions the fastest repetition of
    each counts, and aggregates and failed runs are left out. `time` is
    real_time, or cpu_time where other work shares the core."""
    best = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        kind, _, shape = b.get("run_name", b["name"]).partition("/")
        shape = shape.split("/")[0]
        t = b[time]
        best[(kind, shape)] = min(t, best.get((kind, shape), t))
    return best
