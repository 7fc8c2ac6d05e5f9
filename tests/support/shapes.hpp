// The shapes the tables serve, written down independently of the library.
#pragma once

#include <vector>

#include "reference.hpp"
#include "velkrona.h"

namespace vt {

// The largest count with a routine of its own, for widths 0 to 32.
constexpr unsigned count_limit(unsigned width) {
  constexpr unsigned limits[33] = {8, 8,  8, 8,  8, 8,  8, 8,  64, 8,  51, 8,  42, 8,  36, 8, 64,
                                   8, 28, 8, 25, 8, 23, 8, 42, 8,  19, 8,  18, 8,  17, 8,  32};
  return limits[width];
}

// The totals that follow from the limits. The array table has a slot for
// every width, count up to the limit, offset and signedness.
constexpr unsigned table_slots() {
  unsigned n = 0;
  for (unsigned w = 0; w <= 32; ++w) n += 16 * count_limit(w);
  return n;
}
// Signed one-bit fields have no routine: their slots are null.
constexpr unsigned null_slots() { return 8 * count_limit(1); }
constexpr unsigned filled_slots() { return table_slots() - null_slots(); }
// One routine per filled slot, except that one zero fill per count serves
// all 16 slots of width 0.
constexpr unsigned array_unpackers() { return filled_slots() - 15 * count_limit(0); }

// The readers' tables: field extractors for widths 0 to 8 at offsets 0 to 7
// (one routine serving width 0 at every offset), counter unwrappers for
// widths 8 to 32 at offsets 0 to 7.
inline constexpr unsigned extractor_slots = 9 * 8;
inline constexpr unsigned field_extractors = 1 + 8 * 8;
inline constexpr unsigned unwrappers = 25 * 8;
// unpack_loop_zero, _s32, _u32, _s64 and _u64
inline constexpr unsigned generic_routines = 5;

static_assert(table_slots() == 9936);
static_assert(null_slots() == 64);
static_assert(array_unpackers() == 9752);
static_assert(field_extractors == 65);
static_assert(unwrappers == 200);

// Every (width, count, offset, signedness) with a table slot, in slot order.
inline std::vector<shape> table_shapes() {
  std::vector<shape> all;
  for (unsigned w = 0; w <= 32; ++w) {
    for (unsigned n = 1; n <= count_limit(w); ++n) {
      for (unsigned b = 0; b < 8; ++b) {
        all.push_back({w, n, b, false});
        all.push_back({w, n, b, true});
      }
    }
  }
  return all;
}

inline unpack_param param_word(const shape& s) {
  return s.offset + 256u * uint64_t{s.width} + 65536u * uint64_t{s.count};
}

}  // namespace vt
