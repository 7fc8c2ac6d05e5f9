// The three lookups and the constant tables behind them.
#include "velkrona.h"

#include "../common/baseline.hpp"
#include "../common/routine_macros.hpp"
#include "../generic/generic.hpp"

// Every routine made for one shape, declared once.
#define VK_UNPACK(S, W, N, B) VK_HIDDEN VK_UNPACK_SIGNATURE(VK_UNPACK_NAME(S, W, N, B));
#define VK_ZERO(N) VK_HIDDEN VK_UNPACK_SIGNATURE(VK_ZERO_NAME(N));
#define VK_ID0() VK_HIDDEN VK_ID_SIGNATURE(unpack_id_0);
#define VK_ID(W, B) VK_HIDDEN VK_ID_SIGNATURE(VK_ID_NAME(W, B));
#define VK_UNWRAP(W, B) VK_HIDDEN VK_UNWRAP_SIGNATURE(VK_UNWRAP_NAME(W, B));
extern "C" {
#include "routines.inc"
}
#undef VK_UNPACK
#undef VK_ZERO
#undef VK_ID0
#undef VK_ID
#undef VK_UNWRAP

namespace {

#define VK_SLOT(name) &name,
#define VK_NONE nullptr,

// Sub-tables of widths 0 to 32 one after another; the sub-table of width W
// holds count_limit[W] * 16 entries, the entry of (count, offset, signed) at
// ((count - 1) * 8 + offset) * 2 + signed.
constexpr unpack_fn unpack_table[] = {
#include "unpack_table.inc"
};

constexpr unpack_id_fn unpack_id_table[72] = {
#include "id_table.inc"
};

constexpr unwrap_fn unwrap_table[200] = {
#include "unwrap_table.inc"
};

#undef VK_SLOT
#undef VK_NONE

constexpr uint32_t unpack_count_limit[33] = {
#include "count_limits.inc"
};

// Index of the first entry of each width's sub-table.
struct first_entries {
  uint32_t at[33];
};
constexpr first_entries make_first_entries() {
  first_entries f{};
  uint32_t next = 0;
  for (unsigned w = 0; w < 33; ++w) {
    f.at[w] = next;
    next += unpack_count_limit[w] * 16;
  }
  return f;
}
constexpr first_entries unpack_first = make_first_entries();

static_assert(sizeof unpack_table / sizeof unpack_table[0] ==
              unpack_first.at[32] + unpack_count_limit[32] * 16);
// The published layout of the one array.
static_assert(sizeof unpack_table / sizeof unpack_table[0] == 9936);
static_assert(unpack_first.at[7] == 896 && unpack_first.at[8] == 1024 &&
              unpack_first.at[9] == 2048 && unpack_first.at[10] == 2176 &&
              unpack_first.at[12] == 3120 && unpack_first.at[14] == 3920 &&
              unpack_first.at[16] == 4624 && unpack_first.at[18] == 5776 &&
              unpack_first.at[20] == 6352 && unpack_first.at[22] == 6880 &&
              unpack_first.at[24] == 7376 && unpack_first.at[26] == 8176 &&
              unpack_first.at[28] == 8608 && unpack_first.at[30] == 9024 &&
              unpack_first.at[31] == 9296 && unpack_first.at[32] == 9424);

// Widths the generic routines decode exactly: the 64-bit accumulator holds a
// field of up to 57 bits.
constexpr uint32_t generic_width_limit = 57;

}  // namespace

#if defined(_WIN32)
#define VK_EXPORT  // exported by the module definition file
#else
#define VK_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

VK_EXPORT unpack_fn find_unpack(int32_t count, int32_t width, int32_t is_signed, int32_t bit_offset,
                                unpack_param* param_out) {
  const uint32_t offset = static_cast<uint32_t>(bit_offset);
  const uint32_t n = static_cast<uint32_t>(count);
  const uint32_t w = static_cast<uint32_t>(width);
  if (offset > 7) return nullptr;
  if (n - 1 > 65534) return nullptr;
  if (w <= 32 && n <= unpack_count_limit[w]) {
    return unpack_table[unpack_first.at[w] + ((n - 1) * 8 + offset) * 2 + (is_signed != 0 ? 1 : 0)];
  }
  // A width the parameter word cannot carry, or that no routine decodes,
  // describes no request this library serves.
  if (w > generic_width_limit) return nullptr;
  const uint32_t word = ((n * 256) | w) * 256 | offset;
  *param_out = static_cast<unpack_param>(word);
  if (w == 0) return &unpack_loop_zero;
  if (w <= 24) return is_signed != 0 ? &unpack_loop_s32 : &unpack_loop_u32;
  return is_signed != 0 ? &unpack_loop_s64 : &unpack_loop_u64;
}

VK_EXPORT unpack_id_fn find_unpack_id(int32_t width, int32_t bit_offset) {
  const uint32_t offset = static_cast<uint32_t>(bit_offset);
  const uint32_t w = static_cast<uint32_t>(width);
  if (offset > 7) return nullptr;
  if (w > 8) return nullptr;
  return unpack_id_table[w * 8 + offset];
}

VK_EXPORT unwrap_fn find_unwrap(int32_t width, int32_t bit_offset) {
  const uint32_t offset = static_cast<uint32_t>(bit_offset);
  const uint32_t w = static_cast<uint32_t>(width);
  if (offset > 7) return nullptr;
  if (w - 8 > 24) return nullptr;
  return unwrap_table[(w - 8) * 8 + offset];
}

}  // extern "C"
