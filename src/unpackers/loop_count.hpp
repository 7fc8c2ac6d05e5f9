// Loops with a fixed trip count that stay loops in the machine code.
//
// GCC writes out or peels a loop whose trip count it knows when the count is
// small (two passes of a long body included), whatever the unroll pragma
// says, and the two GCC builds decide differently. A routine that must loop
// takes its count through `opaque`, so that the count is no longer a
// constant the optimiser can unroll by. The value itself is unchanged, so the
// loop runs exactly as often as the routine's constants say.
#pragma once

#include "../common/inline.hpp"
#include "../common/opaque.hpp"

namespace velkrona {

// Count passes of Step(src, out), each moving the source on by SrcStep bytes
// and the destination by OutStep; the loop tests its end after each pass.
template <unsigned Count, unsigned SrcStep, unsigned OutStep, auto Step>
VK_INLINE void passes(const unsigned char* src, unsigned char* out) {
  static_assert(Count >= 2);
  unsigned left = opaque(Count);  // a count it cannot unroll by
  do {
    Step(src, out);
    src += SrcStep;
    out += OutStep;
  } while (--left != 0);
}

// The same passes, ended by the source pointer reaching its end rather than
// by a count: the start goes through `opaque`, so the optimiser cannot work
// out the trip count from the two pointers. These loops make the few fields
// left after the groups or blocks. Clang would unroll the shortest steps
// (signed 8-bit fields at offset 0) eight times, which adds a second loop
// for the passes left over; unrolled twice, the loop stays one loop, and its
// one leftover pass is a single step.
template <unsigned Count, unsigned SrcStep, unsigned OutStep, auto Step>
VK_INLINE void passes_to_end(const unsigned char* src, unsigned char* out) {
  static_assert(Count >= 2);
  const unsigned char* const end = src + Count * SrcStep;
  src = opaque(src);  // an end it cannot count the passes to
#if defined(__clang__)
#pragma clang loop unroll_count(2)
#endif
  do {
    Step(src, out);
    src += SrcStep;
    out += OutStep;
  } while (src != end);
}

}  // namespace velkrona
