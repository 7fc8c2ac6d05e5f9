"""examples/velkrona.py, imported as a module from the directory given
(the first argument): its unpack with out=, over the kinds of buffer a
caller passes; the arguments it refuses, with an error that names them and
nothing written; that once it has raised or returned it holds none of the
caller's buffers, nor of views made for the call, so that the buffers can
then be resized or closed; its values against
a bit reader around the chunk boundaries, for signed 1-bit fields alone,
and at width 0 over empty data; a record read through read-only views of a
large buffer; and what it allocates. The numpy cases need numpy (Debian:
python3-numpy): without it they are skipped, and the last line says
whether they ran, which check_python_example.cmake requires of one
interpreter."""
import array
import ctypes
import mmap
import random
import re
import sys
import tempfile
import traceback
import tracemalloc
import warnings

try:
    import numpy
except ImportError:
    numpy = None

sys.path.insert(0, sys.argv[1])
import velkrona  # noqa: E402  (from the directory given)

warnings.simplefilter("error")  # from here on a warning (numpy's deprecations too) fails the run
unpack = velkrona.unpack

# The example's own samples: 100,000 signed 12-bit values packed from bit 4.
samples = [i % 4096 - 2048 for i in range(100_000)]
bits = "0000" + "".join(format(s & 0xFFF, "012b") for s in samples)
bits += "0" * (-len(bits) % 8)
data = int(bits, 2).to_bytes(len(bits) // 8, "big")
count = len(samples)
SHAPE = dict(count=count, width=12, signed=True, bit_offset=4)
SENTINEL = 7.5


def decode(source, out):
    return unpack(source, SHAPE["count"], SHAPE["width"], SHAPE["signed"], SHAPE["bit_offset"], out=out)


# Sources: bytes and writable buffers are used in place, of other read-only
# buffers the bytes that hold the fields copied; every one decodes alike.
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
# Two 12-bit fields, 0xFFF and 0x800: -1 and -2048 signed, 4095 and 2048 not.
NEGATIVE = dict(data=bytes([0xFF, 0xF8, 0x00]))


def sharing(data_at, out_at, **changes):
    """Arguments (`changes` and data) and out that are views of one
    bytearray: data from `data_at`, where SMALL's three bytes are, to the
    end; out the 16 bytes from `out_at`. BASE reads data's first 3 bytes."""
    shared = bytearray(40)
    shared[data_at : data_at + 3] = SMALL[:3]
    out = memoryview(shared)[out_at : out_at + 16]
    return changes | dict(data=memoryview(shared)[data_at:]), lambda: out


OWN = bytearray(SMALL)  # data, and out over its first 16 bytes
OWN_DOUBLES = (ctypes.c_double * 2)(SENTINEL, SENTINEL)  # out, and data over its bytes


def as_bools(kind, *values):
    """Refused calls: each of `values` as count, width and bit_offset, with
    the error Python's bool gets."""
    return [(f"{argument} {kind}{value}", {argument: value}, doubles(2), TypeError,
             f"{argument} must be an int, not bool")
            for argument in ("count", "width", "bit_offset") for value in values]


def released(buffer):
    """A memoryview of `buffer`, released: it can no longer be read."""
    view = memoryview(buffer)
    view.release()
    return view


def closed(size):
    """An anonymous mmap of `size` bytes, closed: it can no longer be read."""
    mapping = mmap.mmap(-1, size)
    mapping.close()
    return mapping


# name, arguments other than BASE's, out, error, and a text that the error's
# message must contain, searched for as whole words: the argument's name, or
# the whole message.
refused = [
    ("count 2.0", dict(count=2.0), doubles(2), TypeError, "count"),
    ("count '2'", dict(count="2"), doubles(2), TypeError, "count"),
    ("count None", dict(count=None), doubles(2), TypeError, "count"),
    *as_bools("", True, False),
    ("count -1", dict(count=-1), doubles(2), ValueError, "count"),
    ("width 58", dict(width=58), doubles(2), ValueError, "width"),
    ("width -1", dict(width=-1), doubles(2), ValueError, "width"),
    ("width 12.0", dict(width=12.0), doubles(2), TypeError, "width"),
    ("bit_offset 8", dict(bit_offset=8), doubles(2), ValueError, "bit_offset"),
    ("bit_offset -1", dict(bit_offset=-1), doubles(2), ValueError, "bit_offset"),
    ("bit_offset 0.0", dict(bit_offset=0.0), doubles(2), TypeError, "bit_offset"),
    ("signed 'yes'", dict(signed="yes"), doubles(2), TypeError, "signed"),
    ("signed '0'", dict(signed="0"), doubles(2), TypeError, "signed"),
    ("signed 0.5", dict(signed=0.5), doubles(2), TypeError, "signed"),
    ("signed 1.0", dict(signed=1.0), doubles(2), TypeError, "signed"),
    ("signed None", dict(signed=None), doubles(2), TypeError, "signed"),
    ("signed 2", dict(signed=2), doubles(2), ValueError, "signed"),
    ("signed -1", dict(signed=-1), doubles(2), ValueError, "signed"),
    ("data every other byte of bytes", dict(data=memoryview(SMALL)[::2]), doubles(2), TypeError, "data"),
    ("data every other byte of a bytearray", dict(data=memoryview(bytearray(SMALL))[::2]), doubles(2),
     TypeError, "data"),
    ("data one bit short", dict(count=11), doubles(11), ValueError, "data"),
    ("data a released memoryview", dict(data=released(SMALL)), doubles(2), ValueError, "data"),
    ("data a closed mmap", dict(data=closed(16)), doubles(2), ValueError, "data"),
    # Width 0 reads no byte, width 1 does.
    ("one 1-bit field, data empty", dict(data=b"", count=1, width=1), doubles(1), ValueError, "data"),
    ("out a list", {}, lambda: [SENTINEL] * 2, TypeError, "out"),
    ("out array.array('f')", {}, lambda: array.array("f", [SENTINEL] * 4), TypeError, "out"),
    ("out array.array('q')", {}, lambda: array.array("q", [7] * 2), TypeError, "out"),
    ("out ctypes int64", {}, lambda: (ctypes.c_int64 * 2)(7, 7), TypeError, "out"),
    ("out ctypes float", {}, lambda: (ctypes.c_float * 4)(*[SENTINEL] * 4), TypeError, "out"),
    ("out ctypes big-endian double", {}, lambda: (ctypes.c_double.__ctype_be__ * 2)(SENTINEL, SENTINEL),
     TypeError, "out"),
    ("out every other double", {}, lambda: memoryview(doubles(4)())[::2], TypeError, "out"),
    ("out read-only doubles", {}, lambda: memoryview(doubles(2)()).toreadonly(), TypeError, "out"),
    ("out a released memoryview", {}, lambda: released(bytearray(16)), ValueError, "out"),
    ("out a closed mmap", {}, lambda: closed(16), ValueError, "out"),
    ("out one double short", {}, doubles(1), ValueError, "out"),
    ("out one byte short", {}, lambda: bytearray(15), ValueError, "out"),
    ("out one double short of count", SHAPE | dict(data=data), lambda: (ctypes.c_double * (count - 1))(),
     ValueError, "out"),
    ("out read-only bytes", SHAPE | dict(data=data), lambda: bytes(8 * count), TypeError, "out"),
    # out over the bytes that hold the fields, in one buffer: at their first
    # byte, at their last, and with its last double over their first.
    ("out over data's bytes", *sharing(0, 0), ValueError, "out"),
    ("out from data's last byte", *sharing(0, 2), ValueError, "out"),
    ("out's last double over data's first byte", *sharing(16, 1), ValueError, "out"),
    # From bit 4 the fields' last bits are in byte 3 (at bit 0, see accepted).
    ("out from data's byte 3, bit_offset 4", *sharing(0, 3, bit_offset=4), ValueError, "out"),
    ("out a view of the bytearray that is data", dict(data=OWN), lambda: memoryview(OWN)[:16],
     ValueError, "out"),
    ("out ctypes doubles, data their bytes", dict(data=memoryview(OWN_DOUBLES).cast("B")),
     lambda: OWN_DOUBLES, ValueError, "out"),
]
if numpy is not None:
    small_bytes = numpy.frombuffer(SMALL, numpy.uint8)
    NUMPY_OWN = bytearray(SMALL)  # uint8 data, and float64 out over it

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
        *as_bools("numpy ", numpy.True_, numpy.bool_(False)),
        ("signed numpy int64 2", dict(signed=numpy.int64(2)), doubles(2), ValueError, "signed"),
        ("signed numpy float64 1.0", dict(signed=numpy.float64(1.0)), doubles(2), TypeError, "signed"),
        ("data numpy every other byte", dict(data=small_bytes[::2]), doubles(2), TypeError, "data"),
        ("data writable numpy every other byte", dict(data=small_bytes.copy()[::2]), doubles(2),
         TypeError, "data"),
        ("data numpy 4 by 4 in column order", dict(data=numpy.asfortranarray(small_bytes.reshape(4, 4))),
         doubles(2), TypeError, "data"),
        ("out numpy float64 over numpy uint8 data", dict(data=numpy.frombuffer(NUMPY_OWN, numpy.uint8)),
         lambda: numpy.frombuffer(NUMPY_OWN, numpy.float64), ValueError, "out"),
    ]
else:
    print("numpy is not installed (Debian: python3-numpy): its cases are skipped")


def contents(out):
    """What out holds, to see that a refused call wrote nothing; None for a
    buffer that can't be read."""
    if isinstance(out, list):
        return list(out)
    try:
        return memoryview(out).tobytes()
    except ValueError:  # released or closed
        return None


failures = []
for name, changes, make, error, argument in refused:
    out = make()
    before = contents(out)
    try:
        unpack(**(BASE | changes), out=out)
        failures.append(f"{name}: accepted")
    except error as e:
        if not re.search(rf"\b{argument}\b", str(e)):
            failures.append(f"{name}: the error does not say {argument!r}: {e}")
    except Exception as e:
        failures.append(f"{name}: {type(e).__name__} ({e}), expected {error.__name__}")
    if contents(out) != before:
        failures.append(f"{name}: out was written")

# Calls it must accept on SMALL: each kind of buffer of doubles, an int of
# another type as count, count 0, which writes nothing, each kind of signed,
# and out in data's buffer but off the bytes that hold the fields.
accepted = [  # name, arguments other than BASE's, out, values
    ("ctypes doubles", {}, lambda: (ctypes.c_double * 2)(), [291.0, 1110.0]),
    ("array.array('d')", {}, doubles(2), [291.0, 1110.0]),
    ("bytearray", {}, lambda: bytearray(16), [291.0, 1110.0]),
    ("memoryview of array.array('d')", {}, lambda: memoryview(doubles(2)()), [291.0, 1110.0]),
    ("no out", {}, lambda: None, [291.0, 1110.0]),
    ("count 0", dict(count=0), doubles(2), [SENTINEL] * 2),
    ("count 0, no out", dict(count=0), lambda: None, []),
    ("signed True", NEGATIVE | dict(signed=True), doubles(2), [-1.0, -2048.0]),
    ("signed 1", NEGATIVE | dict(signed=1), doubles(2), [-1.0, -2048.0]),
    ("signed False", NEGATIVE | dict(signed=False), doubles(2), [4095.0, 2048.0]),
    ("signed 0", NEGATIVE | dict(signed=0), doubles(2), [4095.0, 2048.0]),
    ("out right after data's 3 bytes", *sharing(0, 3), [291.0, 1110.0]),
    ("out right before data", *sharing(16, 0), [291.0, 1110.0]),
    ("width 0, out over data: nothing read", dict(data=OWN_DOUBLES, width=0, bit_offset=4),
     lambda: OWN_DOUBLES, [0.0, 0.0]),
]
if numpy is not None:
    NUMPY_SHARED = bytearray(SMALL) + bytearray(16)  # data all 32 bytes, out bytes 8 to 23
    accepted += [
        ("numpy float64", {}, lambda: numpy.zeros(2), [291.0, 1110.0]),
        ("numpy float64, 2 by 1", {}, lambda: numpy.zeros((2, 1)), [291.0, 1110.0]),
        ("numpy int64 count", dict(count=numpy.int64(2)), doubles(2), [291.0, 1110.0]),
        ("signed numpy True", NEGATIVE | dict(signed=numpy.True_), doubles(2), [-1.0, -2048.0]),
        ("signed numpy False", NEGATIVE | dict(signed=numpy.bool_(False)), doubles(2), [4095.0, 2048.0]),
        ("signed numpy int64 1", NEGATIVE | dict(signed=numpy.int64(1)), doubles(2), [-1.0, -2048.0]),
        ("signed numpy int64 0", NEGATIVE | dict(signed=numpy.int64(0)), doubles(2), [4095.0, 2048.0]),
        ("data numpy uint8, 4 by 4", dict(data=small_bytes.reshape(4, 4)), doubles(2), [291.0, 1110.0]),
        ("numpy views of one bytearray, out after data's bytes",
         dict(data=numpy.frombuffer(NUMPY_SHARED, numpy.uint8)),
         lambda: numpy.frombuffer(NUMPY_SHARED, numpy.float64, 2, offset=8), [291.0, 1110.0]),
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


# Once unpack has raised or returned, it holds no view or ctypes object of
# the caller's buffers, nor of a view made for the call alone (as in
# unpack(memoryview(buffer)[1:], ...)): the caller can resize a bytearray or
# close an mmap in the except block, and later while the exception is kept,
# as pytest.raises, sys.exc_info() or a logged exception keep it, its
# traceback holding unpack's frame and those below it. Each refusal is made
# twice, its buffers freed in the handler and then after it; a call that
# returns, once, its result kept.
def mapped(contents):
    """An anonymous, writable mmap holding `contents`."""
    mapping = mmap.mmap(-1, len(contents))
    mapping[:] = contents
    return mapping


def freed_after(view=None, **changes):
    """A function that makes the arguments other than BASE's, and the
    buffers (bytearrays and mmaps) among `changes`, which the caller frees
    after the call, each once. With `view`, the call gets view(buffer) in
    place of each buffer: a view made for it, which nothing else holds."""
    buffers = {id(value): value for value in changes.values()
               if isinstance(value, (bytearray, mmap.mmap))}
    view = view or (lambda buffer: buffer)
    return (lambda: {name: view(value) if id(value) in buffers else value
                     for name, value in changes.items()},
            list(buffers.values()))


def one_buffer(kind, view=None):
    """data and out one buffer of kind `kind`, or two views of it: out
    covers the fields' bytes."""
    shared = kind(SMALL)
    return freed_after(view, data=shared, out=shared)


def from_byte_1(buffer):
    """A view of `buffer` from its byte 1, as the README gives for fields
    that start at bit 8 or later."""
    return memoryview(buffer)[1:]


def first_8_bytes(buffer):
    return memoryview(buffer)[:8]


def free(buffers):
    """Resizes each bytearray and closes each mmap of `buffers`; the
    BufferError's text if an export of one is still held, else None."""
    try:
        for buffer in buffers:
            buffer.close() if isinstance(buffer, mmap.mmap) else buffer.extend(bytes(8))
    except BufferError as e:
        return str(e)
    return None


releases = [  # name, a function making freed_after(...), the error raised (None: the call returns)
    ("data too short, an mmap", lambda: freed_after(data=mapped(SMALL[:2])), ValueError),
    ("data too short, a bytearray", lambda: freed_after(data=bytearray(SMALL[:2])), ValueError),
    ("out too small, a bytearray", lambda: freed_after(out=bytearray(8)), ValueError),
    ("out too small, an mmap", lambda: freed_after(out=mapped(bytes(8))), ValueError),
    ("out over data, one bytearray", lambda: one_buffer(bytearray), ValueError),
    ("out over data, one mmap", lambda: one_buffer(mapped), ValueError),
    ("decoded, data an mmap, out a bytearray", lambda: freed_after(data=mapped(SMALL), out=bytearray(16)),
     None),
    # Views made in the call, which only unpack's frames hold.
    ("data too short, a bytearray from byte 1",
     lambda: freed_after(from_byte_1, data=bytearray(SMALL[:3])), ValueError),
    ("data too short, an mmap from byte 1", lambda: freed_after(from_byte_1, data=mapped(SMALL[:3])),
     ValueError),
    ("data too short, 4 fields from bit 12 of 4 bytes",
     lambda: freed_after(from_byte_1, data=bytearray(4), count=4, bit_offset=4), ValueError),
    ("out too small, a memoryview of a bytearray", lambda: freed_after(memoryview, out=bytearray(8)),
     ValueError),
    ("out too small, an mmap's first 8 bytes", lambda: freed_after(first_8_bytes, out=mapped(bytes(16))),
     ValueError),
    ("out over data, two memoryviews of one bytearray", lambda: one_buffer(bytearray, memoryview),
     ValueError),
    ("out over data, two memoryviews of one mmap", lambda: one_buffer(mapped, memoryview), ValueError),
    ("width 58, memoryviews of two bytearrays",
     lambda: freed_after(memoryview, data=bytearray(SMALL), out=bytearray(16), width=58), ValueError),
    ("signed 2, memoryviews of two mmaps",
     lambda: freed_after(memoryview, data=mapped(SMALL), out=mapped(bytes(16)), signed=2), ValueError),
    ("decoded, data an mmap from byte 1", lambda: freed_after(from_byte_1, data=mapped(bytes(1) + SMALL)),
     None),
]
if numpy is not None:
    as_uint8 = lambda buffer: numpy.frombuffer(buffer, numpy.uint8)
    releases += [
        ("data too short, numpy uint8 over a bytearray", lambda: freed_after(as_uint8, data=bytearray(2)),
         ValueError),
        ("out too small, numpy float64 over a bytearray",
         lambda: freed_after(numpy.frombuffer, out=bytearray(8)), ValueError),
        ("out too small, numpy float64 over an mmap",
         lambda: freed_after(numpy.frombuffer, out=mapped(bytes(8))), ValueError),
    ]


# An error raised inside one of unpack's helpers, whose frame holds data and
# what it made of it: address_of, then a MemoryError, as a copy that finds
# no memory would raise.
real_address_of = velkrona.address_of


def failing_address_of(data, size, readonly):
    made = real_address_of(data, size, readonly)  # noqa: F841  (held by this frame)
    raise MemoryError("no memory left")


releases += [  # with the helper unpack calls in place of address_of
    ("MemoryError in a helper, data a memoryview of a bytearray",
     lambda: freed_after(memoryview, data=bytearray(SMALL)), MemoryError, failing_address_of),
    ("MemoryError in a helper, data an mmap from byte 1",
     lambda: freed_after(from_byte_1, data=mapped(bytes(1) + SMALL)), MemoryError, failing_address_of),
]
for name, make, error, *helper in releases:
    for in_handler in (True, False) if error else (False,):
        arguments, buffers = make()
        problem = None
        velkrona.address_of = helper[0] if helper else real_address_of
        try:
            kept = unpack(**(BASE | arguments()))  # the result, kept as a caller keeps it
        except Exception as e:
            kept = e  # the exception, and with it its traceback, which holds unpack's frame
            if type(e) is not error:
                expected = error.__name__ if error else "no error"
                failures.append(f"{name}: {type(e).__name__} ({e}), expected {expected}")
                continue
            if in_handler:
                problem = free(buffers)
        else:
            if error:
                failures.append(f"{name}: accepted")
                continue
        if not in_handler:
            problem = free(buffers)
        if problem:
            when = "in the handler" if in_handler else "after the call, with what it gave kept"
            failures.append(f"{name}: a buffer could not be freed {when}: {problem}")
        del kept
velkrona.address_of = real_address_of

# With its frames cleared, a refusal is still the one raised: its type, its
# message, and a traceback of unpack's frame and of the helper's that raised
# it, at the lines they were on.
CHECK_WIDTH = 'width = whole("width", width, 0, 57)'
RAISE_RANGE = 'raise ValueError(f"{name} must be {limits}, not {value}")'
try:
    unpack(memoryview(bytearray(SMALL)), 2, 58)
    failures.append("width 58: accepted")
except ValueError as e:
    message = traceback.format_exception_only(e)
    frames = traceback.extract_tb(e.__traceback__)[1:]  # below this module's
    if message != ["ValueError: width must be 0 to 57, not 58\n"]:
        failures.append(f"width 58: the exception reads {message}")
    if ([frame.name for frame in frames] != ["unpack", "whole"] or frames[0].line != CHECK_WIDTH
            or frames[1].line != RAISE_RANGE):
        failures.append(f"width 58: the traceback holds {[(f.name, f.line) for f in frames]}")


# Against a simple bit reader: counts around the chunk boundaries (the last
# chunk of 1 or 8 fields, none, or 9), and 1 to 16 signed 1-bit fields
# alone, at every bit offset. Compared as bytes, so -0.0 would not pass for
# 0.0, with out filled first and 3 doubles more that must stay as they were.
def read_fields(data, count, width, signed, bit_offset):
    """The fields as a bit reader sees them, most significant bit first."""
    bits = "".join(format(byte, "08b") for byte in data)
    fields = []
    for i in range(count):
        start = bit_offset + i * width
        value = int(bits[start : start + width], 2) if width else 0
        if signed and width and value >> (width - 1):
            value -= 1 << width
        fields.append(float(value))
    return fields


def check_against(name, data, count, width, signed, bit_offset, expected):
    out = array.array("d", [SENTINEL] * (count + 3))
    try:
        unpack(data, count, width, signed, bit_offset, out=out)
    except Exception as e:
        failures.append(f"{name}: {type(e).__name__} ({e})")
        return
    want = array.array("d", expected[:count] + [SENTINEL] * 3)
    if out.tobytes() != want.tobytes():
        wrong = next(i for i in range(count + 3) if out[i : i + 1].tobytes() != want[i : i + 1].tobytes())
        failures.append(f"{name}: value {wrong} is {out[wrong]}, expected {want[wrong]}")


CHUNK = velkrona.CHUNK
counts = [CHUNK, CHUNK + 1, CHUNK + 8, CHUNK + 9, 2 * CHUNK, 2 * CHUNK + 1]  # 65,528 ... 131,057
shapes = [  # width, signed, bit_offset
    (1, True, 0), (1, False, 0), (1, True, 3), (1, False, 3), (1, True, 7), (1, False, 7),
    (8, True, 0), (12, True, 4), (7, False, 5), (32, False, 1), (57, True, 7),
]
rng = random.Random(28)
for width, signed, bit_offset in shapes:
    record = rng.randbytes((bit_offset + max(counts) * width + 7) // 8)
    expected = read_fields(record, max(counts), width, signed, bit_offset)
    for n in counts:
        kind = "signed" if signed else "unsigned"
        check_against(f"{n:,} {kind} {width}-bit fields from bit {bit_offset}",
                      record, n, width, signed, bit_offset, expected)
for bit_offset in range(8):
    for n in range(1, 17):
        for record in (bytes(3), b"\xff" * 3, rng.randbytes(3), rng.randbytes(3)):
            expected = read_fields(record, n, 1, True, bit_offset)
            check_against(f"{n} signed 1-bit fields from bit {bit_offset} of {record.hex()}",
                          record, n, 1, True, bit_offset, expected)

# Width 0 reads no byte: empty data at every bit offset, and any count.
empties = {"bytes": b"", "bytearray": bytearray(), "memoryview": memoryview(b"")}
if numpy is not None:
    empties["numpy uint8"] = numpy.empty(0, numpy.uint8)
for empty_name, empty in empties.items():
    for bit_offset in range(8):
        for n in (0, 1, 5, CHUNK, CHUNK + 1, 2 * CHUNK + 1):
            for signed in (False, True):
                check_against(f"{n:,} 0-bit fields from bit {bit_offset}, signed {signed}, data empty "
                              f"{empty_name}", empty, n, 0, signed, bit_offset, [0.0] * n)

# A record of four signed 12-bit fields from bit 4, 7 bytes, at byte 0 and
# at byte START of 16 MiB, decoded through read-only views of the whole
# (below: copying only the record's bytes).
RECORD, RECORD_VALUES = bytes.fromhex("0800fff0007ff0"), [-2048.0, -1.0, 0.0, 2047.0]
START = 5_000_003
LARGE = bytearray(16 << 20)
LARGE[:7] = LARGE[START : START + 7] = RECORD
LARGE = bytes(LARGE)
with tempfile.TemporaryFile() as mapped:  # the mapping keeps the file open
    mapped.write(LARGE)
    mapped.flush()
    mapping = mmap.mmap(mapped.fileno(), 0, access=mmap.ACCESS_READ)
views = {  # name: a function that makes the view, so that none outlives its call
    f"a memoryview of bytes from byte {START:,}": lambda: memoryview(LARGE)[START:],
    "bytes as 2 by 1 Mi doubles": lambda: memoryview(LARGE).cast("d", (2, len(LARGE) // 16)),
    "a read-only mmap": lambda: mapping,
    f"a memoryview of a read-only mmap from byte {START:,}": lambda: memoryview(mapping)[START:],
}
if numpy is not None:
    large_bytes = numpy.frombuffer(LARGE, numpy.uint8)
    views |= {
        f"read-only numpy uint8 from byte {START:,}": lambda: large_bytes[START:],
        "read-only numpy uint8, 4096 by 4096": lambda: large_bytes.reshape(4096, -1),
        "read-only numpy big-endian uint32": lambda: numpy.frombuffer(LARGE, ">u4"),
    }
for name, view in views.items():
    values = list(unpack(view(), 4, 12, signed=True, bit_offset=4))
    if values != RECORD_VALUES:
        failures.append(f"a record from {name}: {values}, expected {RECORD_VALUES}")
if failures:
    sys.exit("\n".join(failures))

# What a call allocates, as tracemalloc sees it. Every call makes ctypes
# objects of its own: 2 to 3 KiB (the callable, the parameter word, the
# arrays over the buffers), and about 3 KiB more for each array type that
# ctypes makes anew: it keeps them only weakly, so a garbage collection can
# drop them between calls (with a collection before each call, up to
# 14 KiB). So a call that copies nothing must stay under 32 KiB: decoding
# bytes or a bytearray into out= (a copy of the source would be 150 KB), a
# record from a read-only view of 16 MiB (of which only its 7 bytes are
# copied) and a call that reads no field (width or count 0). Without out=
# the result is allocated, 800 KB.
out = (ctypes.c_double * count)()
tracemalloc.start()
for name, call, low, high in [
    ("bytes into out=", lambda: decode(data, out), 0, 32 << 10),
    ("bytearray into out=", lambda: decode(sources["bytearray"], out), 0, 32 << 10),
    ("bytes, no out=", lambda: decode(data, None), 8 * count, 1 << 40),
    *[(f"a record from {name}", lambda view=view: unpack(view(), 4, 12, True, 4), 0, 32 << 10)
      for name, view in views.items()],
    (f"{count:,} 0-bit fields from a memoryview of 16 MiB",
     lambda: unpack(memoryview(LARGE), count, 0, out=out), 0, 32 << 10),
    ("no field from a memoryview of 16 MiB", lambda: unpack(memoryview(LARGE), 0, 12), 0, 32 << 10),
]:
    tracemalloc.reset_peak()
    before = tracemalloc.get_traced_memory()[0]
    result = call()
    peak = tracemalloc.get_traced_memory()[1] - before
    if not low <= peak < high:
        sys.exit(f"{name}: {peak} bytes allocated, expected {low} to {high}")
    del result
tracemalloc.stop()
print(f"out= checks passed, numpy cases {'run' if numpy is not None else 'skipped'}")
