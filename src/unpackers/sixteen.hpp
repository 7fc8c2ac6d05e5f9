// 16-bit array unpackers.
//
// At bit offset 0 a field is two whole bytes; at offsets 1 to 7 it is three,
// the third shared with the next field and loaded again by it. Runs at
// offsets 1 to 7 are straight-line at every count. At offset 0, runs longer
// than the straight-line limit loop over blocks of equal fields, which keeps
// the many-value routines small: blocks of d fields where d is the largest
// divisor of the count not above 23, pairs where that divisor is 2, and for a
// prime count blocks of eight followed by a tail of single fields. Every loop
// tests its end after its body, and every one stays a loop in the machine
// code, two passes included.
#pragma once

#include "../common/field_step.hpp"
#include "loop_count.hpp"

namespace velkrona::sixteen {

// Longest run at offset 0 that stays straight-line.
template <bool Signed>
inline constexpr unsigned straight_limit = Signed ? 30 : 33;

constexpr unsigned largest_block(unsigned n) {
  for (unsigned d = 23; d > 1; --d) {
    if (n % d == 0) return d;
  }
  return 1;
}

// D fields at offset 0 from src, stored from out.
template <unsigned D, bool Signed>
VK_INLINE void block(const unsigned char* src, unsigned char* out) {
  field_steps<16, 0, Signed, 0>(src, out, std::make_index_sequence<D>{});
}

template <unsigned N, bool Signed>
VK_INLINE void looped(const unsigned char* src, unsigned char* out) {
  constexpr unsigned d = largest_block(N);
  if constexpr (d >= 2) {
    passes<N / d, 2 * d, 8 * d, block<d, Signed>>(src, out);
  } else {
    // Blocks of eight, then the fields left one by one: a loop of single
    // fields where two or more are left, one more step where one is.
    constexpr unsigned tail = N / 8 * 8;
    passes<N / 8, 16, 64, block<8, Signed>>(src, out);
    if constexpr (N - tail == 1) {
      block<1, Signed>(src + 2 * tail, out + 8 * tail);
    } else {
      passes_to_end<N - tail, 2, 8, block<1, Signed>>(src + 2 * tail, out + 8 * tail);
    }
  }
}

template <unsigned N, unsigned B, bool Signed>
VK_INLINE void unpack(const unsigned char* src, unsigned char* out) {
  if constexpr (B != 0 || N <= straight_limit<Signed>) {
    straight_line<16, N, B, Signed>(src, out);
  } else {
    looped<N, Signed>(src, out);
  }
}

}  // namespace velkrona::sixteen
