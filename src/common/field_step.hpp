// The field step that the fixed-shape routines apply field by field; the
// 8-bit vector passes (eight.hpp) make several fields at once instead, and
// the width-0 routines read no field at all.
//
// A field of width W that starts at stream bit P lies in the bytes
// P / 8 .. P / 8 + span - 1. The step loads exactly those bytes (a byte two
// fields share is loaded by each), joins them most significant first into a
// 32-bit word and shifts the field into place: an arithmetic shift for signed
// fields, a logical shift (and a mask where bits remain above the field) for
// unsigned ones. Every shift count is a constant of the instantiation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "baseline.hpp"
#include "inline.hpp"

namespace velkrona {

template <unsigned W, unsigned P>
struct field_at {
  static constexpr unsigned byte = P / 8;
  static constexpr unsigned phase = P % 8;
  static constexpr unsigned span = (phase + W + 7) / 8;
};

// Bytes p[0] .. p[Span - 1] joined most significant first.
template <unsigned Span>
VK_INLINE uint32_t join_bytes(const unsigned char* p) {
  static_assert(Span >= 1 && Span <= 4);
  if constexpr (Span == 3) {
    // The first two bytes by one byte-swapped load, the third ORed in.
    uint16_t first;
    std::memcpy(&first, p, 2);
    return (__builtin_bswap32(first) >> 8) | p[2];
  } else {
    uint32_t x = p[0];
    if constexpr (Span >= 2) x = (x << 8) | p[1];
    if constexpr (Span >= 4) x = (x << 16) | (uint32_t{p[2]} << 8) | p[3];
    return x;
  }
}

// The value of the W-bit field at stream bit P, as a signed or unsigned
// 32-bit integer. Loads only the field's own bytes.
template <unsigned W, unsigned P, bool Signed>
VK_INLINE std::conditional_t<Signed, int32_t, uint32_t> field_value(const unsigned char* src) {
  static_assert(W >= 1 && W <= 32);
  using F = field_at<W, P>;
  constexpr unsigned p = F::phase;
  constexpr unsigned m = F::span;
  const unsigned char* b = src + F::byte;
  if constexpr (m <= 4) {
    const uint32_t x = join_bytes<m>(b);
    if constexpr (Signed) {
      return static_cast<int32_t>(x << (32 - 8 * m + p)) >> (32 - W);
    } else {
      const uint32_t v = x >> (8 * m - p - W);
      if constexpr (p == 0) {
        return v;  // nothing of the joined bytes lies above the field
      } else {
        return v & ((uint32_t{1} << W) - 1);
      }
    }
  } else {
    // Five bytes: the first four joined, the fifth ORed in.
    static_assert(m == 5 && p >= 1);
    const uint32_t x = join_bytes<4>(b);
    const uint32_t e = b[4];
    if constexpr (Signed) {
      return static_cast<int32_t>((x << p) | (e >> (8 - p))) >> (32 - W);
    } else {
      const uint32_t v = (x << (p + W - 32)) | (e >> (40 - p - W));
      if constexpr (W == 32) {
        return v;  // the shift dropped every bit before the field
      } else {
        return v & ((uint32_t{1} << W) - 1);
      }
    }
  }
}

// Exact conversion: signed values from a 32-bit integer, unsigned ones from a
// zero-extended 64-bit integer (a 32-bit field never goes through int32).
VK_INLINE double to_double(int32_t v) { return static_cast<double>(v); }
VK_INLINE double to_double(uint32_t v) {
  return static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(v)));
}

// One 8-byte store; the destination may lie at any address.
VK_INLINE void store_double(unsigned char* out, double d) { std::memcpy(out, &d, sizeof d); }

// Field i of a run of W-bit fields from bit offset B, stored as element i.
template <unsigned W, unsigned B, bool Signed, unsigned I>
VK_INLINE void field_step(const unsigned char* src, unsigned char* out) {
  store_double(out + 8 * I, to_double(field_value<W, B + I * W, Signed>(src)));
}

// Fields First .. First + sizeof...(I) - 1, one step after another.
template <unsigned W, unsigned B, bool Signed, unsigned First, std::size_t... I>
VK_INLINE void field_steps(const unsigned char* src, unsigned char* out,
                           std::index_sequence<I...>) {
  (field_step<W, B, Signed, First + static_cast<unsigned>(I)>(src, out), ...);
}

// Straight-line code: one field step per field, in ascending order.
template <unsigned W, unsigned N, unsigned B, bool Signed>
VK_INLINE void straight_line(const unsigned char* src, unsigned char* out) {
  field_steps<W, B, Signed, 0>(src, out, std::make_index_sequence<N>{});
}

}  // namespace velkrona
