"""Velkrona's array unpacker called from Python through ctypes: unpack()
decodes any count of fields, in chunks of CHUNK values per call, into a new
ctypes array or a buffer of doubles the caller gives.

The library is loaded by name ("libvelkrona.so.1", on Windows
"Velkrona.dll"), so its directory must be where the loader looks: for an
install under /opt/velkrona, run with LD_LIBRARY_PATH=/opt/velkrona/lib. On
Windows, Python 3.8 and later do not search PATH for a DLL named without a
directory: call os.add_dll_directory() on the DLL's directory before
importing this module. Or give ctypes.CDLL the library's full path below.

Import it with this directory on sys.path (import velkrona), or run it as a
script for its demonstration."""
import ctypes
import operator
import sys
import traceback

# Loaded by name: the library's directory must be on the loader's path, or
# give ctypes.CDLL the library's full path.
library = ctypes.CDLL("Velkrona.dll" if sys.platform == "win32" else "libvelkrona.so.1")
library.find_unpack.restype = ctypes.c_void_p
library.find_unpack.argtypes = [ctypes.c_int32] * 4 + [ctypes.POINTER(ctypes.c_uint64)]
UNPACK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint64)
CHUNK = 65528  # values per call; a multiple of 8, so every chunk starts at bit_offset
DOUBLES = ("d", "@d", "=d", "<d")  # formats of native doubles: "<d" is ctypes', "d" numpy's


def address_of(data, size, readonly):
    """The address of `data`'s first `size` bytes and an object that keeps
    them alive. bytes are pointed into and writable buffers used in place;
    of any other read-only buffer (`readonly`), those bytes alone are copied,
    into memory that nothing else uses."""
    if isinstance(data, bytes):  # immutable, but ctypes may point into it
        keep = ctypes.c_char_p(data)
        return ctypes.cast(keep, ctypes.c_void_p).value, keep
    if readonly:  # a memoryview of bytes, a read-only mmap or numpy array
        keep = (ctypes.c_char * size).from_buffer_copy(data)
    else:  # bytearray, mmap, array.array, numpy arrays
        keep = (ctypes.c_char * size).from_buffer(data)
    return ctypes.addressof(keep), keep


def view_of(name, buffer):
    """A memoryview of `buffer`, or an error that names it: TypeError for an
    object that is no buffer, ValueError for one that can't be read now (a
    released memoryview, a closed mmap)."""
    try:
        return memoryview(buffer)
    except TypeError:
        raise TypeError(f"{name} must be a buffer, not {type(buffer).__name__}") from None
    except ValueError as e:
        raise ValueError(f"{name} cannot be read: {e}") from None


def boolean(value):
    """Whether `value` is Python's bool or numpy's (named bool_ before numpy
    2.0), which is no int."""
    return type(value).__name__ in ("bool", "bool_")


def whole(name, value, low, high=None):
    """`value` as an int from `low` to `high` (no limit if None), or an error
    that names it. Python and numpy integers pass; bools (numpy's too) and
    floats do not."""
    if boolean(value):
        raise TypeError(f"{name} must be an int, not bool")
    try:
        value = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an int, not {type(value).__name__}") from None
    if value < low or high is not None and value > high:
        limits = f"{low} to {high}" if high is not None else f"{low} or more"
        raise ValueError(f"{name} must be {limits}, not {value}")
    return value


def flag(name, value):
    """`value` as a bool, or an error that names it. Bools and the ints 0 and
    1 pass, numpy's too; strings, floats and None do not."""
    if boolean(value):
        return bool(value)
    try:
        value = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be a bool, 0 or 1, not {type(value).__name__}") from None
    if value not in (0, 1):
        raise ValueError(f"{name} must be a bool, 0 or 1, not {value}")
    return value == 1


def unpack(data, count, width, signed=False, bit_offset=0, out=None):
    """Decodes `count` fields (any number from 0) of `width` bits from bit
    `bit_offset` (0 to 7) of `data` (bytes or any other contiguous buffer;
    none of it is read when width or count is 0, so it may be empty), signed
    if `signed` (a bool, 0 or 1), into `out` and returns it. For fields that
    start at bit `start` of a buffer, with `start` 8 or more, pass
    memoryview(buffer)[start // 8:] and bit_offset=start % 8. `out` is a
    writable, contiguous buffer of at least `count` doubles (a ctypes array,
    array.array("d"), a numpy float64 array) or of their bytes (a
    bytearray); without it, a new ctypes array is made. `out` may share
    memory with `data`, but its first `count` doubles must not cover the
    bytes that hold the fields. Of a read-only `data` other than bytes, only
    those bytes are copied. A bad argument raises TypeError or ValueError,
    naming it, before anything is written. Once it returns or raises, it
    holds neither `data` nor `out` nor any view of them, its exception's
    traceback included: the caller may resize or close the buffers under
    them, a view made just for the call (memoryview(buffer)[1:]) too."""
    try:
        count = whole("count", count, 0)  # 0: nothing to decode
        width = whole("width", width, 0, 57)
        bit_offset = whole("bit_offset", bit_offset, 0, 7)
        signed = flag("signed", signed)
        bits = bit_offset + count * width if count and width else 0  # none read
        read = (bits + 7) // 8  # the bytes that hold the fields
        # The views below are released when their block ends, a raise
        # included, so that none outlives the checks.
        with view_of("data", data) as packed:
            if not packed.c_contiguous:
                raise TypeError("data must be contiguous")
            if packed.nbytes * 8 < bits:
                raise ValueError(f"data holds fewer than the {bits} bits of bit_offset + count * width")
            readonly = packed.readonly
        if out is None:
            out = (ctypes.c_double * count)()
        with view_of("out", out) as items:
            if items.format not in DOUBLES and items.format != "B":  # "B": bytes, as in a bytearray
                raise TypeError(f"out must hold doubles, not items of format {items.format!r}")
            if items.readonly or not items.c_contiguous:
                raise TypeError("out must be writable and contiguous")
            if items.nbytes < 8 * count:
                raise ValueError(f"out is too small: {items.nbytes} bytes for count={count} doubles")
        # Every lookup before the first call, so that none fails with out half
        # written: one for the full chunks and one for the last.
        #
        # The library has no routine for 1 to 8 signed 1-bit fields, whether
        # they are the whole count or the last chunk after full ones (as at
        # 65,529, 65,536 or 131,057 values). Such a chunk is decoded
        # unsigned, and each set bit made -1, the value of a signed 1-bit
        # field whose bit is set. This one rule serves both cases and leaves
        # the chunks as they are, all of CHUNK values but the last; moving
        # the chunk boundaries instead would take a third lookup and still not
        # serve a count of 1 to 8.
        routines = {}
        for n in {min(count, CHUNK), count % CHUNK} - {0}:
            negate = signed and width == 1 and n <= 8
            param = ctypes.c_uint64(0)  # always a writable word
            routine = library.find_unpack(n, width, int(signed and not negate), bit_offset,
                                          ctypes.byref(param))
            if not routine:  # not after the checks above, which leave only shapes the library serves
                raise RuntimeError(f"the library has no routine for {n} {width}-bit fields")
            routines[n] = UNPACK(routine), param, negate
        # ctypes objects over the buffers: one over a writable data or over out
        # holds an export of it until it is freed, so both are deleted on the
        # way out. (bytes are pointed into, and any other read-only data is
        # copied: neither holds an export.)
        keep = values = None
        try:
            source, keep = address_of(data, read, readonly)
            values = (ctypes.c_double * count).from_buffer(out)
            destination = ctypes.addressof(values)
            # The library reads the bytes that hold the fields and writes
            # 8 * count bytes: the two ranges must not overlap.
            if read and source < destination + 8 * count and destination < source + read:
                raise ValueError("out overlaps the bytes of data that hold the fields")
            for done in range(0, count, CHUNK):
                n = min(CHUNK, count - done)
                routine, param, negate = routines[n]
                routine(source + done // 8 * width, ctypes.byref(values, done * 8), param)
                if negate:
                    for i in range(done, done + n):
                        values[i] = -1.0 if values[i] else 0.0
        finally:
            del keep, values
        return out
    except BaseException as error:
        # The traceback holds this frame and those of the helpers it called,
        # whose variables hold data and out: a view made for this call alone
        # (memoryview(buffer)[1:]) would keep its buffer exported as long as
        # the exception lives. Drop them and re-raise the exception as it is.
        del data, out
        traceback.clear_frames(error.__traceback__)  # all but this frame, still running
        raise


if __name__ == "__main__":
    # 100,000 signed 12-bit samples packed from bit 4, decoded in two calls.
    samples = [i % 4096 - 2048 for i in range(100_000)]
    bits = "0000" + "".join(format(s & 0xFFF, "012b") for s in samples)
    bits += "0" * (-len(bits) % 8)
    data = int(bits, 2).to_bytes(len(bits) // 8, "big")
    values = unpack(data, len(samples), 12, signed=True, bit_offset=4)
    assert list(values) == samples
    print(values[0], values[1], values[-1])

    # Many records of one shape, decoded into one buffer: unpack copies and
    # allocates nothing per record.
    records = [data, bytearray(data)]
    for record in records:
        assert unpack(record, len(samples), 12, signed=True, bit_offset=4, out=values) is values
        assert list(values) == samples
