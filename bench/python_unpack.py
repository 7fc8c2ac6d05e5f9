#!/usr/bin/env python3
"""examples/velkrona.py's `unpack` with out= against the same chunked ctypes
calls made raw, on 1,000,000 unsigned 32-bit values, in one process.

Raw: both lookups done, the callables made and every chunk's addresses
worked out once, source and destination buffers made once; the timed loop is
only the calls. Example: `unpack(data, count, 32, out=buffer)`, with the
module imported from examples/. Also shown: its `unpack` without out=,
which makes its result on each call. Prints ns per value, the fastest of
the repetitions, and each time over the raw one.

Then one record, 4 signed 12-bit fields from bit 4 (7 bytes), decoded from
a 64 MiB temporary file mapped read-only: through a view of the mapping
from the record to its end, and through a view of the record's own bytes,
timed in turn. Prints ns per call, the fastest of the repetitions, and
each time over the latter's.

Run with the library on the loader's path, as the example is:
  LD_LIBRARY_PATH=build/release/lib bench/python_unpack.py [repetitions]"""
import ctypes
import math
import mmap
import pathlib
import random
import sys
import tempfile
import timeit

sys.dont_write_bytecode = True  # no __pycache__ in examples/
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "examples"))
import velkrona  # noqa: E402  (from examples/)

COUNT, WIDTH = 1_000_000, 32
repetitions = int(sys.argv[1]) if len(sys.argv) > 1 else 15
unpack, library, UNPACK, CHUNK = velkrona.unpack, velkrona.library, velkrona.UNPACK, velkrona.CHUNK

data = random.Random(17).randbytes(COUNT * WIDTH // 8)
buffer = (ctypes.c_double * COUNT)()

# The raw calls.
source = (ctypes.c_char * len(data)).from_buffer(bytearray(data))
raw_out = (ctypes.c_double * COUNT)()
calls, routines = [], {}
for done in range(0, COUNT, CHUNK):
    n = min(CHUNK, COUNT - done)
    if n not in routines:
        param = ctypes.c_uint64(0)
        routine = library.find_unpack(n, WIDTH, 0, 0, ctypes.byref(param))
        routines[n] = (UNPACK(routine), param.value)
    fn, param = routines[n]
    calls.append((fn, ctypes.addressof(source) + done // 8 * WIDTH, ctypes.addressof(raw_out) + done * 8, param))


def raw():
    for fn, src, dst, param in calls:
        fn(src, dst, param)


def fastest(cases, numbers):
    """Each case's time per call, the fastest of `repetitions` timings of
    numbers[name] calls, interleaved."""
    best = {name: float("inf") for name in cases}
    for _ in range(repetitions):
        for name, fn in cases.items():
            best[name] = min(best[name], timeit.timeit(fn, number=numbers[name]) / numbers[name])
    return best


cases = {
    "raw chunked calls": raw,
    "example unpack, out=": lambda: unpack(data, COUNT, WIDTH, out=buffer),
    "example unpack, no out=": lambda: unpack(data, COUNT, WIDTH),
}
raw()
unpack(data, COUNT, WIDTH, out=buffer)
expected = [int.from_bytes(data[i : i + 4], "big") for i in range(0, len(data), 4)]
if list(raw_out) != expected or list(buffer) != expected:
    sys.exit("the two ways decode differently from the data")

best = fastest(cases, dict.fromkeys(cases, 5))
print(f"{COUNT:,} unsigned {WIDTH}-bit values, {len(calls)} calls of up to {CHUNK:,}, fastest of {repetitions}")
print(f"| {'way':24} | ns/value | over raw |")
print(f"|{'-' * 26}|----------|----------|")
for name, t in best.items():
    print(f"| {name:24} | {t / COUNT * 1e9:8.3f} | {t / best['raw chunked calls']:8.2f} |")

# One record from a large read-only mapping.
SIZE, START = 64 << 20, 1 << 20
RECORD, RECORD_VALUES = bytes.fromhex("0800fff0007ff0"), [-2048.0, -1.0, 0.0, 2047.0]
contents = bytearray(random.Random(18).randbytes(SIZE))
contents[START : START + len(RECORD)] = RECORD
with tempfile.TemporaryFile() as file:  # removed when closed; the mapping keeps its own handle
    file.write(contents)
    file.flush()
    mapping = mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ)
del contents


def record(end):
    return unpack(memoryview(mapping)[START:end], 4, 12, True, 4)


record_cases = {
    "memoryview(mm)[start:]": lambda: record(None),
    "memoryview(mm)[start:start + 7]": lambda: record(START + len(RECORD)),
}
if any(list(fn()) != RECORD_VALUES for fn in record_cases.values()):
    sys.exit("the record decodes wrongly from the mapping")
numbers = {}
for name, fn in record_cases.items():  # calls per timing: about 20 ms of them, at least one
    n, t = timeit.Timer(fn).autorange()
    numbers[name] = math.ceil(0.02 * n / t)
best = fastest(record_cases, numbers)
mapping.close()
own = best["memoryview(mm)[start:start + 7]"]
print()
print(f"one record of 4 signed 12-bit fields from bit 4 ({len(RECORD)} bytes) at byte {START:,} of a "
      f"{SIZE >> 20} MiB read-only mapping, fastest of {repetitions}")
print(f"| {'data':31} |    ns/call | over own bytes |")
print(f"|{'-' * 33}|------------|----------------|")
for name, t in best.items():
    print(f"| {name:31} | {t * 1e9:10.0f} | {t / own:14.2f} |")
