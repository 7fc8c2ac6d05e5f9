// A value the optimiser must treat as unknown.
//
// `opaque(v)` returns `v` unchanged through an empty asm statement that claims
// to modify it. No instruction is emitted; what it buys is that the compiler
// can no longer reason from the value: a constant trip count stops being one
// it can unroll by, a constant factor one it can turn into shifts and adds,
// and two stores of one vector register no longer come from a value it can
// see through and merge. Each use says which of these it is for.
#pragma once

#include <type_traits>

#include "inline.hpp"

namespace velkrona {

template <typename T>
VK_INLINE T opaque(T v) {
  if constexpr (std::is_integral_v<T> || std::is_pointer_v<T>) {
    asm("" : "+r"(v));
  } else {
    static_assert(sizeof(T) == 16, "a vector register value, such as __m128d");
    asm("" : "+x"(v));
  }
  return v;
}

}  // namespace velkrona
