// Drives the three lookups with any arguments, out-of-range ones included,
// and checks what they return: null exactly where no routine serves the
// request, the parameter word written only on the generic path, and every
// routine returned decoding a record as the reference decoder does. The
// record's first byte is the first readable byte of memory or its last byte
// the last, and the destination has canaries on both sides.
//
// Input: one selector byte, the lookup's arguments, then the record.
//   selector bits 0-1  0 or 3: find_unpack, 1: find_unpack_id, 2: find_unwrap
//   selector bit 2     arguments as four-byte little-endian integers, else in
//                      one or two bytes each, folded onto the ranges around
//                      what the lookups serve
//   selector bit 3     the record begins at the first readable byte, else
//                      it ends at the last
// The record's bytes repeat the rest of the input (zeros if there is none).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/guarded.hpp"
#include "support/reference.hpp"
#include "support/shapes.hpp"
#include "velkrona.h"

namespace {

struct input {
  const uint8_t* data;
  size_t size;

  uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  int32_t raw() {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= uint32_t{byte()} << (8 * k);
    return static_cast<int32_t>(v);
  }
  uint16_t two() {
    const uint16_t low = byte();
    return static_cast<uint16_t>(low | byte() << 8);
  }
  uint64_t wide() {
    const uint64_t high = uint32_t(raw());
    return high << 32 | uint32_t(raw());
  }
};

// The largest record: 65,535 fields of 57 bits.
vt::guarded& memory() {
  static vt::guarded m(65535 * 57 / 8 + 16);
  return m;
}

unsigned char* place_record(std::size_t size, bool at_head, const input& rest) {
  unsigned char* src = at_head ? memory().head() : memory().tail(size);
  for (std::size_t i = 0; i < size; ++i) src[i] = rest.size ? rest.data[i % rest.size] : 0;
  return src;
}

[[noreturn]] void fault() { std::abort(); }

void unpack(input& in, bool raw, bool at_head) {
  const int32_t count = raw ? in.raw() : int32_t(in.two() % 320);      // 0 to 319
  const int32_t width = raw ? in.raw() : int32_t(in.byte() % 61) - 1;  // -1 to 59
  const int32_t is_signed = raw ? in.raw() : int32_t(int8_t(in.byte()));
  const int32_t offset = raw ? in.raw() : int32_t(in.byte() % 10) - 1;  // -1 to 8
  const uint64_t noise = in.wide();

  const uint32_t n = uint32_t(count), w = uint32_t(width), b = uint32_t(offset);
  const bool sign = is_signed != 0;
  const bool served = b <= 7 && n - 1 <= 65534 && w <= 57 && !(w == 1 && sign && n <= 8);
  const bool in_table = served && w <= 32 && n <= vt::count_limit(w);

  const uint64_t sentinel = ~noise;
  unpack_param word = sentinel;
  const unpack_fn f = find_unpack(count, width, is_signed, offset, &word);
  if ((f != nullptr) != served) fault();
  if (!served) {
    if (word != sentinel) fault();
    return;
  }
  const vt::shape s{w, n, b, sign};
  if (in_table ? word != sentinel : word != vt::param_word(s)) fault();

  const unsigned char* src = place_record(vt::packed_size(s), at_head, in);
  std::vector<double> out(n + 2);
  const double canary = -12345.5;
  out.front() = out.back() = canary;
  // Routines made for one shape ignore the word.
  f(src, out.data() + 1, in_table ? noise : word);
  if (out.front() != canary || out.back() != canary) fault();
  for (unsigned i = 0; i < n; ++i) {
    if (vt::bits_of(out[1 + i]) != vt::bits_of(vt::field_double(src, s, i))) fault();
  }
}

void unpack_id(input& in, bool raw, bool at_head) {
  const int32_t width = raw ? in.raw() : int32_t(in.byte() % 12) - 1;  // -1 to 10
  const int32_t offset = raw ? in.raw() : int32_t(in.byte() % 10) - 1;
  const uint32_t w = uint32_t(width), b = uint32_t(offset);
  const unpack_id_fn f = find_unpack_id(width, offset);
  const bool served = w <= 8 && b <= 7;
  if ((f != nullptr) != served) fault();
  if (!served) return;
  const vt::shape s{w, 1, b, false};
  const unsigned char* src = place_record(vt::packed_size(s), at_head, in);
  if (f(src) != vt::field_bits(src, s, 0)) fault();
}

void unwrap(input& in, bool raw, bool at_head) {
  const int32_t width = raw ? in.raw() : int32_t(in.byte() % 28) + 6;  // 6 to 33
  const int32_t offset = raw ? in.raw() : int32_t(in.byte() % 10) - 1;
  const uint64_t previous = in.wide();
  const uint32_t w = uint32_t(width), b = uint32_t(offset);
  const unwrap_fn f = find_unwrap(width, offset);
  const bool served = w - 8 <= 24 && b <= 7;
  if ((f != nullptr) != served) fault();
  if (!served) return;
  const vt::shape s{w, 1, b, false};
  const unsigned char* src = place_record(vt::packed_size(s), at_head, in);
  if (f(src, previous) != vt::unwrap_value(previous, vt::field_bits(src, s, 0), w)) fault();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input in{data, size};
  const uint8_t selector = in.byte();
  const bool raw = (selector & 4) != 0, at_head = (selector & 8) != 0;
  switch (selector & 3) {
    case 1:
      unpack_id(in, raw, at_head);
      break;
    case 2:
      unwrap(in, raw, at_head);
      break;
    default:
      unpack(in, raw, at_head);
      break;
  }
  return 0;
}
