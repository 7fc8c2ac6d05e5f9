"""The README's Python example, imported from the file it was copied into
(the first argument): its unpack with out=, over the kinds of buffer a
caller passes, and what it allocates."""
import array
import ctypes
import importlib.util
import sys
import tracemalloc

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

# Destinations it must refuse: too small, read-only.
for name, out, error in [
    ("one double short", (ctypes.c_double * (count - 1))(), ValueError),
    ("read-only bytes", bytes(8 * count), TypeError),
]:
    try:
        decode(data, out)
    except error:
        continue
    sys.exit(f"an out= of {name} was accepted")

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
