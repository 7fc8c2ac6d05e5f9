"""The README's Python example, imported from the file it was copied into
(the first argument): its unpack with out=, over the kinds of buffer a
caller passes; the arguments it refuses, with an error that names them and
nothing written; and what it allocates. The numpy cases need numpy (Debian:
python3-numpy) and are skipped without it."""
import array
import ctypes
import importlib.util
import re
import sys
import tracemalloc

try:
    import numpy
except ImportError:
    numpy = None

spec = importlib.util.spec_from_file_location("readme_example", sys.argv[1])
example = importlib.util.module_from_spec(spec)
spec.loader.exec_module(example)  # runs the example itself too
unpack, data, samples = example.unpack, example.data, example.samples
count = len(samples)
SHAPE = dict(count=count, width=12, signed=True, bit_offset=4)
SENTINEL = 7.5


def decode(source, out):
    return unpack(source, SHAPE["count"], SHAPE["width"], SHAPE["signed"], SHAPE["bit_offset"], out=out)


# Sources: bytes and writable buffers are used in place, other read-only
# buffers copied; every one decodes alike.
sources = {
    "bytes": data,
    "bytearray": bytearray(data),
    "memoryview of bytes": memoryview(data),
    "memoryview of a bytearray": memoryview(bytearray(data)),
}
# Destinations of at least `count` doubles: filled, returned, and nothing
# written past `count`.
outs = {
    "ctypes array": lambda: (ctypes.c_double * count)(),
    "array.array, 3 more": lambda: array.array("d", [SENTINEL] * (count + 3)),
    "bytearray": lambda: bytearray(8 * count),
}
for source_name, source in sources.items():
    for out_name, make in outs.items():
        out = make()
        result = decode(source, out)
        values = memoryview(out).cast("B").cast("d")
        if result is not out:
            sys.exit(f"{source_name} into {out_name}: unpack returned another object")
        if list(values[:count]) != samples:
            sys.exit(f"{source_name} into {out_name}: wrong values")
        if any(v != SENTINEL for v in values[count:]):
            sys.exit(f"{source_name} into {out_name}: written past count")

# Calls it must refuse, each with an error that names the argument at fault
# and nothing written to out (filled before with a sentinel). The base call
# decodes SMALL's two unsigned 12-bit fields, 0x123 and 0x456, from bit 0.
SMALL = bytes([0x12, 0x34, 0x56]) + bytes(13)  # room for every shape below
BASE = dict(data=SMALL, count=2, width=12, signed=False, bit_offset=0)
doubles = lambda n: lambda: array.array("d", [SENTINEL] * n)
refused = [  # name, arguments other than BASE's, out, error, argument named
    ("count 2.0", dict(count=2.0), doubles(2), TypeError, "count"),
    ("count '2'", dict(count="2"), doubles(2), TypeError, "count"),
    ("count None", dict(count=None), doubles(2), TypeError, "count"),
    ("count True", dict(count=True), doubles(2), TypeError, "count"),
    ("count -1", dict(count=-1), doubles(2), ValueError, "count"),
    ("width 58", dict(width=58), doubles(2), ValueError, "width"),
    ("width -1", dict(width=-1), doubles(2), ValueError, "width"),
    ("width 12.0", dict(width=12.0), doubles(2), TypeError, "width"),
    ("bit_offset 8", dict(bit_offset=8), doubles(2), ValueError, "bit_offset"),
    ("bit_offset -1", dict(bit_offset=-1), doubles(2), ValueError, "bit_offset"),
    ("bit_offset 0.0", dict(bit_offset=0.0), doubles(2), TypeError, "bit_offset"),
    ("data one bit short", dict(count=11), doubles(11), ValueError, "data"),
    # The last chunk has no routine: the first must not be written either.
    ("3 signed 1-bit fields after a chunk",
     dict(data=bytes(example.CHUNK // 8 + 1), count=example.CHUNK + 3, width=1, signed=True),
     doubles(example.CHUNK + 3), ValueError, "signed"),
    ("out a list", {}, lambda: [SENTINEL] * 2, TypeError, "out"),
    ("out array.array('f')", {}, lambda: array.array("f", [SENTINEL] * 4), TypeError, "out"),
    ("out array.array('q')", {}, lambda: array.array("q", [7] * 2), TypeError, "out"),
    ("out ctypes int64", {}, lambda: (ctypes.c_int64 * 2)(7, 7), TypeError, "out"),
    ("out ctypes float", {}, lambda: (ctypes.c_float * 4)(*[SENTINEL] * 4), TypeError, "out"),
    ("out ctypes big-endian double", {}, lambda: (ctypes.c_double.__ctype_be__ * 2)(SENTINEL, SENTINEL),
     TypeError, "out"),
    ("out every other double", {}, lambda: memoryview(doubles(4)())[::2], TypeError, "out"),
    ("out read-only doubles", {}, lambda: memoryview(doubles(2)()).toreadonly(), TypeError, "out"),
    ("out one double short", {}, doubles(1), ValueError, "out"),
    ("out one byte short", {}, lambda: bytearray(15), ValueError, "out"),
    ("out one double short of count", SHAPE | dict(data=data), lambda: (ctypes.c_double * (count - 1))(),
     ValueError, "out"),
    ("out read-only bytes", SHAPE | dict(data=data), lambda: bytes(8 * count), TypeError, "out"),
]
if numpy is not None:
    def numpy_read_only():
        a = numpy.full(2, SENTINEL)
        a.flags.writeable = False
        return a
    refused += [
        ("out numpy int64", {}, lambda: numpy.full(2, 7, numpy.int64), TypeError, "out"),
        ("out numpy float32", {}, lambda: numpy.full(4, SENTINEL, numpy.float32), TypeError, "out"),
        ("out numpy big-endian float64", {}, lambda: numpy.full(2, SENTINEL, ">f8"), TypeError, "out"),
        ("out numpy every other float64", {}, lambda: numpy.full(4, SENTINEL)[::2], TypeError, "out"),
        ("out numpy read-only float64", {}, numpy_read_only, TypeError, "out"),
        ("out numpy one float64 short", {}, lambda: numpy.full(1, SENTINEL), ValueError, "out"),
    ]
else:
    print("numpy is not installed (Debian: python3-numpy): its out= cases are skipped")


def contents(out):
    return memoryview(out).tobytes() if not isinstance(out, list) else list(out)


failures = []
for name, changes, make, error, argument in refused:
    out = make()
    before = contents(out)
    try:
        unpack(**(BASE | changes), out=out)
        failures.append(f"{name}: accepted")
    except error as e:
        if not re.search(rf"\b{argument}\b", str(e)):
            failures.append(f"{name}: the error does not name {argument}: {e}")
    except Exception as e:
        failures.append(f"{name}: {type(e).__name__} ({e}), expected {error.__name__}")
    if contents(out) != before:
        failures.append(f"{name}: out was written")

# Calls it must accept on SMALL: each kind of buffer of doubles, an int of
# another type as count, and count 0, which writes nothing.
accepted = [  # name, arguments other than BASE's, out, values
    ("ctypes doubles", {}, lambda: (ctypes.c_double * 2)(), [291.0, 1110.0]),
    ("array.array('d')", {}, doubles(2), [291.0, 1110.0]),
    ("bytearray", {}, lambda: bytearray(16), [291.0, 1110.0]),
    ("memoryview of array.array('d')", {}, lambda: memoryview(doubles(2)()), [291.0, 1110.0]),
    ("no out", {}, lambda: None, [291.0, 1110.0]),
    ("count 0", dict(count=0), doubles(2), [SENTINEL] * 2),
    ("count 0, no out", dict(count=0), lambda: None, []),
]
if numpy is not None:
    accepted += [
        ("numpy float64", {}, lambda: numpy.zeros(2), [291.0, 1110.0]),
        ("numpy float64, 2 by 1", {}, lambda: numpy.zeros((2, 1)), [291.0, 1110.0]),
        ("numpy int64 count", dict(count=numpy.int64(2)), doubles(2), [291.0, 1110.0]),
    ]
for name, changes, make, expected in accepted:
    out = make()
    try:
        result = unpack(**(BASE | changes), out=out)
    except Exception as e:
        failures.append(f"{name}: {type(e).__name__} ({e})")
        continue
    values = memoryview(result).cast("B").cast("d").tolist()
    if out is not None and result is not out:
        failures.append(f"{name}: unpack returned another object")
    elif values != expected:
        failures.append(f"{name}: {values}, expected {expected}")
if failures:
    sys.exit("\n".join(failures))

# Decoding bytes or a bytearray into a given buffer allocates next to
# nothing (neither source nor result is copied); without out= the result is
# allocated, as tracemalloc sees.
out = (ctypes.c_double * count)()
tracemalloc.start()
for name, source, given, low, high in [
    ("bytes into out=", data, out, 0, 64 << 10),
    ("bytearray into out=", sources["bytearray"], out, 0, 64 << 10),
    ("bytes, no out=", data, None, 8 * count, 1 << 40),
]:
    tracemalloc.reset_peak()
    before = tracemalloc.get_traced_memory()[0]
    result = decode(source, given)
    peak = tracemalloc.get_traced_memory()[1] - before
    if not low <= peak < high:
        sys.exit(f"{name}: {peak} bytes allocated, expected {low} to {high}")
    del result
tracemalloc.stop()
print("out= checks passed")
