// 8-bit array unpackers.
//
// Every field of a run has the phase of the run's bit offset B: at B = 0 a
// field is one byte, otherwise the low 8 - B bits of byte i and the top B bits
// of byte i + 1. Unsigned runs at offset 0 and runs of up to 11 fields are
// straight-line. Every other run first compares the two buffer addresses:
// when the destination cannot reach a source byte before it is read, a vector
// path makes several fields per instruction (it loads ahead of its stores);
// otherwise the scalar path makes one field after another, so that overlapping
// buffers give the result of decoding field by field, each field reading the
// source after the previous element was stored.
#pragma once

#include <emmintrin.h>

#include "../common/field_step.hpp"
#include "loop_count.hpp"

namespace velkrona::eight {

// Field i, made alone: loads its one or two bytes, stores element i.
template <unsigned B, bool Signed>
VK_INLINE void single(const unsigned char* src, unsigned char* out, unsigned i) {
  store_double(out + 8 * i, to_double(field_value<8, B, Signed>(src + i)));
}

// The field at src, stored at out.
template <unsigned B, bool Signed>
VK_INLINE void one_single(const unsigned char* src, unsigned char* out) {
  single<B, Signed>(src, out, 0);
}

// Fields From .. N - 1, the zero to three left after the groups of four: a
// loop of single fields where two or three are left, one step where one is.
template <unsigned N, unsigned B, bool Signed, unsigned From>
VK_INLINE void remainder(const unsigned char* src, unsigned char* out) {
  static_assert(N - From <= 3);
  if constexpr (N - From == 1) {
    single<B, Signed>(src, out, From);
  } else if constexpr (N - From >= 2) {
    passes_to_end<N - From, 1, 8, one_single<B, Signed>>(src + From, out + 8 * From);
  }
}

// Four fields from src, one after another.
template <unsigned B, bool Signed>
VK_INLINE void four_singles(const unsigned char* src, unsigned char* out) {
  single<B, Signed>(src, out, 0);
  single<B, Signed>(src, out, 1);
  single<B, Signed>(src, out, 2);
  single<B, Signed>(src, out, 3);
}

// The scalar path: the four-value loop over floor(N / 4) groups, then the
// remainder, each field read after the previous element was stored.
template <unsigned N, unsigned B, bool Signed>
VK_INLINE void scalar_path(const unsigned char* src, unsigned char* out) {
  passes<N / 4, 4, 32, four_singles<B, Signed>>(src, out);
  remainder<N, B, Signed, N / 4 * 4>(src, out);
}

// True when no store can reach a source byte that is still to be read: the
// destination starts above the last source byte, or its last element starts
// below the first. (In the second layout the last element may cover source
// bytes 0 to 6; it is stored after every load.)
template <unsigned N, unsigned PackedSize>
VK_INLINE bool apart(const unsigned char* src, const unsigned char* out) {
  const uintptr_t s = reinterpret_cast<uintptr_t>(src);
  const uintptr_t d = reinterpret_cast<uintptr_t>(out);
  return d > s + (PackedSize - 1) || d + 8 * (N - 1) < s;
}

VK_INLINE __m128i load4(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(static_cast<int>(v));
}

VK_INLINE __m128i load8(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return _mm_cvtsi64_si128(static_cast<long long>(v));
}

// Four 32-bit lanes as four doubles, stored as two pairs in ascending order.
VK_INLINE void store4(unsigned char* out, __m128i lanes) {
  _mm_storeu_pd(reinterpret_cast<double*>(out), _mm_cvtepi32_pd(lanes));
  _mm_storeu_pd(reinterpret_cast<double*>(out + 16),
                _mm_cvtepi32_pd(_mm_shuffle_epi32(lanes, 0xEE)));
}

// Signed, offset 0: eight fields from the eight bytes at src.
VK_INLINE void pass8(const unsigned char* src, unsigned char* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i words = _mm_unpacklo_epi8(zero, load8(src));  // byte in high half
  store4(out, _mm_srai_epi32(_mm_unpacklo_epi16(zero, words), 24));
  store4(out + 32, _mm_srai_epi32(_mm_unpackhi_epi16(zero, words), 24));
}

// Signed, offset 0: four fields from the four bytes at src.
VK_INLINE void pass4(const unsigned char* src, unsigned char* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i words = _mm_unpacklo_epi8(zero, load4(src));
  store4(out, _mm_srai_epi32(_mm_unpacklo_epi16(zero, words), 24));
}

// Offsets 1 to 7: fields i .. i + 3 from bytes i .. i + 4. Each 16-bit lane
// holds byte k as its high and byte k + 1 as its low half; shifted left by B
// the field fills the lane's high byte.
template <unsigned B, bool Signed>
VK_INLINE void group4(const unsigned char* src, unsigned char* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i window = _mm_slli_epi16(_mm_unpacklo_epi8(load4(src + 1), load4(src)), B);
  if constexpr (Signed) {
    store4(out, _mm_srai_epi32(_mm_unpacklo_epi16(zero, window), 24));
  } else {
    store4(out, _mm_unpacklo_epi16(_mm_srli_epi16(window, 8), zero));
  }
}

// The vector path: passes of eight fields at offset 0, of four at offsets 1
// to 7 (a loop from 16 and 14 fields on), then the same single-field steps
// as the scalar path for the fields they leave.
template <unsigned N, unsigned B, bool Signed>
VK_INLINE void vector_path(const unsigned char* src, unsigned char* out) {
  if constexpr (B == 0) {
    static_assert(Signed);
    if constexpr (N == 12 || N == 13) {
      pass8(src, out);
      pass4(src + 8, out + 64);
    } else {
      if constexpr (N == 14 || N == 15) {
        pass8(src, out);
      } else {
        passes<N / 8, 8, 64, pass8>(src, out);
      }
      constexpr unsigned v = N / 8 * 8;
      if constexpr (N - v >= 4) four_singles<B, Signed>(src + v, out + 8 * v);
    }
  } else {
    if constexpr (N == 12 || N == 13) {
      group4<B, Signed>(src, out);
      group4<B, Signed>(src + 4, out + 32);
      group4<B, Signed>(src + 8, out + 64);
    } else {
      passes<N / 4, 4, 32, group4<B, Signed>>(src, out);
    }
  }
  remainder<N, B, Signed, N / 4 * 4>(src, out);
}

template <unsigned N, unsigned B, bool Signed>
VK_INLINE void unpack(const unsigned char* src, unsigned char* out) {
  if constexpr ((B == 0 && !Signed) || N <= 11) {
    straight_line<8, N, B, Signed>(src, out);
  } else {
    constexpr unsigned packed_size = B == 0 ? N : N + 1;
    if (apart<N, packed_size>(src, out)) {
      vector_path<N, B, Signed>(src, out);
    } else {
      scalar_path<N, B, Signed>(src, out);
    }
  }
}

}  // namespace velkrona::eight
