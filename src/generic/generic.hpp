// The routines that learn the shape from the parameter word at run time.
#pragma once

#include <cstdint>

#include "../common/routine_macros.hpp"

extern "C" {
VK_HIDDEN VK_UNPACK_SIGNATURE(unpack_loop_zero);
VK_HIDDEN VK_UNPACK_SIGNATURE(unpack_loop_s32);
VK_HIDDEN VK_UNPACK_SIGNATURE(unpack_loop_u32);
VK_HIDDEN VK_UNPACK_SIGNATURE(unpack_loop_s64);
VK_HIDDEN VK_UNPACK_SIGNATURE(unpack_loop_u64);
}
