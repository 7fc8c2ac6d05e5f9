// Loops with a fixed trip count that stay loops in the machine code.
//
// GCC writes out or peels a loop whose trip count it knows when the count is
// small (two passes of a long body included), whatever the unroll pragma
// says, and the two GCC builds decide differently. A routine that must loop
// takes its count through `opaque`: an empty asm statement the optimiser has
// to assume may change the value, so the count is no longer a constant it can
// unroll by. The value itself is unchanged, so the loop runs exactly as often
// as the routine's constants say.
#pragma once

#include "../common/field_step.hpp"

namespace velkrona {

template <typename T>
VK_INLINE T opaque(T v) {
  asm("" : "+r"(v));
  return v;
}

}  // namespace velkrona
