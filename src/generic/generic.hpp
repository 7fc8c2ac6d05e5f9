// The routines that learn the shape from the parameter word at run time.
#pragma once

#include <cstdint>

#include "../common/routine_macros.hpp"

namespace velkrona {
// The widest field each accumulator decodes: after a refill at most
// width + 7 bits are valid, and they must all fit.
constexpr uint32_t accumulator32_max_width = 32 - 7;  // 25
constexpr uint32_t accumulator64_max_width = 64 - 7;  // 57
// The 32-bit routines serve widths 1 to 24, the 64-bit ones every wider field.
constexpr uint32_t accumulator32_widths = 24;
static_assert(accumulator32_widths <= accumulator32_max_width);
}  // namespace velkrona

extern "C" {
VK_HIDDEN VK_UNPACK_SIGNATURE(unpack_loop_zero);
VK_HIDDEN VK_UNPACK_SIGNATURE(unpack_loop_s32);
VK_HIDDEN VK_UNPACK_SIGNATURE(unpack_loop_u32);
VK_HIDDEN VK_UNPACK_SIGNATURE(unpack_loop_s64);
VK_HIDDEN VK_UNPACK_SIGNATURE(unpack_loop_u64);
}
