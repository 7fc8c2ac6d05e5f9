/*
 * velkrona.h - decode bit-packed records into numbers.
 *
 * A record is a run of fields of one bit width, packed most significant bit
 * first with no gap: field i occupies the `width` bits that begin
 * `bit_offset + i * width` bits after the most significant bit of byte 0.
 * The bit offset is 0 to 7: for fields that start at bit `start`, 8 or
 * beyond, pass `source + start / 8` and `start % 8`. Neither buffer needs
 * any alignment. The values are the fields' integers; any scale factor or
 * reference value is the caller's to apply.
 *
 * The library exports three lookups and nothing else. Each takes the shape of
 * the data and returns a routine that decodes data of exactly that shape, or
 * a null pointer when the shape is outside what the library serves; a null
 * result is the only failure report. Look a shape up once, keep the pointer
 * for as long as the library is loaded, and call it for any number of records,
 * from any number of threads. The library keeps no state, allocates nothing
 * and never writes anything but the buffers and the word a call is given.
 * The caller owns every buffer.
 */
#ifndef VELKRONA_H
#define VELKRONA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The parameter word that `find_unpack` stores when it hands out a routine
 * that learns the shape at run time: bits 0-7 hold the bit offset, bits 8-15
 * the width, bits 16-31 the count, bits 32-63 are zero. Pass the routine
 * exactly the word the lookup stored. Routines made for one shape ignore it.
 */
typedef uint64_t unpack_param;

/*
 * An array unpacker. Decodes the record's fields into destination[0] ..
 * destination[count - 1] as doubles, in ascending order: unsigned fields are
 * zero-extended, signed ones read as two's complement, zero is +0.0. Values
 * of up to 53 bits are exact; wider ones are rounded in the current rounding
 * mode. It reads exactly the ceil((bit_offset + count * width) / 8) bytes
 * that hold the fields (none for width 0), never a byte beyond them, and
 * writes nothing else. The destination must hold the count the lookup was
 * given: a routine that learns the shape at run time writes as many doubles
 * as the parameter word it is passed says. Source and destination must not
 * overlap.
 */
typedef void (*unpack_fn)(const unsigned char *source, double *destination, unpack_param param);

/*
 * A field extractor: returns the one unsigned field of its width at its bit
 * offset, reading only the one or two bytes that hold it.
 */
typedef uint8_t (*unpack_id_fn)(const unsigned char *source);

/*
 * A counter unwrapper. The record carries the low `width` bits of a 64-bit
 * counter; `previous` is the last full value the caller rebuilt. Returns the
 * first value after `previous` (counting upwards modulo 2^64) whose low bits
 * equal the field: 1 to 2^width steps above `previous`, never `previous`
 * itself. Reads only the bytes that hold the field.
 *
 * For the first record, pass UINT64_MAX: the result is then the field's own
 * value, 0 included. (0 gives the same for every field but 0, which gives
 * 2^width.) When the first counter is known to be `s` or more, pass `s - 1`:
 * the result is the smallest value from `s` on with the field's low bits.
 */
typedef uint64_t (*unwrap_fn)(const unsigned char *source, uint64_t previous);

/*
 * Returns the array unpacker for `count` fields of `width` bits (0 to 57)
 * from bit `bit_offset` (0 to 7); any nonzero `is_signed` means signed.
 * Returns null for a bit offset outside 0-7, a count outside 1-65535, a
 * width outside 0-57, and signed one-bit fields of 1 to 8 values.
 *
 * `param_out` must point to a writable unpack_param on every call, whatever
 * the shape: it is not checked. The lookup stores the parameter word there
 * whenever it returns a routine that learns the shape at run time: for
 * widths 33 to 57, and for counts above the width's count limit, so
 * `find_unpack(100, 12, 1, 4, NULL)` faults. When it returns null or a
 * routine made for the one shape, it neither reads nor writes that word.
 * Initialise the word (`unpack_param param = 0;`) and pass it to every call
 * of the returned routine; that is always correct.
 *
 * Count limits, width: limit. 0-7: 8, 8: 64, 10: 51, 12: 42, 14: 36,
 * 16: 64, 18: 28, 20: 25, 22: 23, 24: 42, 26: 19, 28: 18, 30: 17, 32: 32,
 * odd 9-31: 8. Widths 33-57 have none.
 */
unpack_fn find_unpack(int32_t count, int32_t width, int32_t is_signed, int32_t bit_offset,
                      unpack_param *param_out);

/*
 * Returns the field extractor for an unsigned field of `width` bits (0 to 8)
 * at `bit_offset` (0 to 7), or null outside those ranges.
 */
unpack_id_fn find_unpack_id(int32_t width, int32_t bit_offset);

/*
 * Returns the counter unwrapper for a field of `width` bits (8 to 32) at
 * `bit_offset` (0 to 7), or null outside those ranges. Start it with
 * `previous` = UINT64_MAX to take the first record's field as it is (see
 * unwrap_fn).
 */
unwrap_fn find_unwrap(int32_t width, int32_t bit_offset);

#ifdef __cplusplus
}
#endif

#endif /* VELKRONA_H */
