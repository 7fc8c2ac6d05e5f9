// Single-value readers: field extractors (widths 0-8) and counter unwrappers
// (widths 8-32), one routine per width and bit offset.
#include "../common/baseline.hpp"
#include "../common/field_step.hpp"
#include "../common/routine_macros.hpp"

namespace velkrona {

template <unsigned W, unsigned B>
VK_INLINE uint8_t extract(const unsigned char* source) {
  return static_cast<uint8_t>(field_value<W, B, false>(source));
}

// The first value after `previous` whose low W bits are the field: a field
// at or below the low bits of `previous` means the counter passed a multiple
// of 2^W. The choice is made by arithmetic, not by a branch on the data.
template <unsigned W, unsigned B>
VK_INLINE uint64_t unwrap(const unsigned char* source, uint64_t previous) {
  constexpr uint64_t mask = (uint64_t{1} << W) - 1;
  const uint64_t field = field_value<W, B, false>(source);
  const uint64_t low = previous & mask;
  const uint64_t high = previous & ~mask;
  const uint64_t passed = static_cast<uint64_t>(field <= low) << W;
  return high + field + passed;
}

}  // namespace velkrona

#define VK_ID0()                            \
  extern "C" VK_ID_SIGNATURE(VK_ID0_NAME) { \
    (void)source;                           \
    return 0;                               \
  }
#define VK_ID_ONE(W, B) \
  extern "C" VK_ID_SIGNATURE(VK_ID_NAME(W, B)) { return ::velkrona::extract<W, B>(source); }
#define VK_UNWRAP_ONE(W, B)                              \
  extern "C" VK_UNWRAP_SIGNATURE(VK_UNWRAP_NAME(W, B)) { \
    return ::velkrona::unwrap<W, B>(source, previous);   \
  }

#include "readers.inc"
