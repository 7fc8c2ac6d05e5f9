// The array unpacker made for one shape: width W, count N, bit offset B and
// signedness. Each family picks its shape here; every array unpacker in the
// tables is an instantiation of `unpack`, except those of width 0, which are
// instantiations of `zero_fill`.
#pragma once

#include "../common/baseline.hpp"
#include "../common/field_step.hpp"
#include "../common/routine_macros.hpp"
#include "eight.hpp"
#include "sixteen.hpp"

namespace velkrona {

template <unsigned W, unsigned N, unsigned B, bool Signed>
VK_INLINE void unpack(const unsigned char* src, unsigned char* out) {
  static_assert(W >= 1 && W <= 32 && N >= 1 && B <= 7);
  if constexpr (W == 8) {
    eight::unpack<N, B, Signed>(src, out);
  } else if constexpr (W == 16) {
    sixteen::unpack<N, B, Signed>(src, out);
  } else {
    straight_line<W, N, B, Signed>(src, out);
  }
}

// Width 0: every value is +0.0 and nothing is read.
template <unsigned N>
VK_INLINE void zero_fill(unsigned char* out) {
  for (unsigned i = 0; i < N; ++i) store_double(out + 8 * i, 0.0);
}

}  // namespace velkrona

#define VK_UNPACK_ONE(S, W, N, B)                                                              \
  extern "C" VK_UNPACK_SIGNATURE(VK_UNPACK_NAME(S, W, N, B)) {                                 \
    (void)param;                                                                               \
    ::velkrona::unpack<W, N, B, VK_SIGNED_##S>(source,                                         \
                                               reinterpret_cast<unsigned char*>(destination)); \
  }

#define VK_ZERO(N)                                                           \
  extern "C" VK_UNPACK_SIGNATURE(VK_ZERO_NAME(N)) {                          \
    (void)source;                                                            \
    (void)param;                                                             \
    ::velkrona::zero_fill<N>(reinterpret_cast<unsigned char*>(destination)); \
  }
