// The three lookups and the constant tables behind them.
//
// The tables are built at compile time from the list of routines that the
// sources compile (routines.inc): every routine goes to the slot that the
// slot functions below compute, the same functions the lookups use.
#include "velkrona.h"

#include <cstddef>

#include "../common/baseline.hpp"
#include "../common/routine_macros.hpp"
#include "../generic/generic.hpp"

// Every routine made for one shape, declared once.
#define VK_UNPACK_ONE(S, W, N, B) velkrona::unpack_routine VK_UNPACK_NAME(S, W, N, B);
#define VK_ZERO(N) velkrona::unpack_routine VK_ZERO_NAME(N);
#define VK_ID0() velkrona::id_routine VK_ID0_NAME;
#define VK_ID_ONE(W, B) velkrona::id_routine VK_ID_NAME(W, B);
#define VK_UNWRAP_ONE(W, B) velkrona::unwrap_routine VK_UNWRAP_NAME(W, B);
VK_HIDDEN_BEGIN
extern "C" {
#include "routines.inc"
}
VK_HIDDEN_END
#undef VK_UNPACK_ONE
#undef VK_ZERO
#undef VK_ID0
#undef VK_ID_ONE
#undef VK_UNWRAP_ONE

namespace {

// The largest count with a routine of its own, for each width 0 to 32.
constexpr uint32_t unpack_count_limit[33] = {8,  8,  8,  8,  8,  8,  8,  8,  64, 8,  51,
                                             8,  42, 8,  36, 8,  64, 8,  28, 8,  25, 8,
                                             23, 8,  42, 8,  19, 8,  18, 8,  17, 8,  32};

// Index of the first entry of each width's sub-table; the last one is the
// size of the whole table.
struct first_entries {
  uint32_t at[34];
};
constexpr first_entries make_first_entries() {
  first_entries f{};
  for (unsigned w = 0; w < 33; ++w) f.at[w + 1] = f.at[w] + unpack_count_limit[w] * 16;
  return f;
}
constexpr first_entries unpack_first = make_first_entries();

// Where each routine lies. The sub-tables of widths 0 to 32 follow one
// another; the sub-table of width W holds unpack_count_limit[W] * 16 entries,
// the entry of (count, offset, signed) at ((count - 1) * 8 + offset) * 2 +
// signed.
constexpr uint32_t unpack_slot(uint32_t width, uint32_t count, uint32_t offset,
                               uint32_t is_signed) {
  return unpack_first.at[width] + ((count - 1) * 8 + offset) * 2 + is_signed;
}
constexpr uint32_t unpack_id_slot(uint32_t width, uint32_t offset) { return width * 8 + offset; }
constexpr uint32_t unwrap_slot(uint32_t width, uint32_t offset) { return (width - 8) * 8 + offset; }

constexpr uint32_t unpack_table_size = unpack_first.at[33];
constexpr uint32_t unpack_id_table_size = unpack_id_slot(9, 0);
constexpr uint32_t unwrap_table_size = unwrap_slot(33, 0);

// The routines of each line of the list, by bit offset (and signedness:
// `signs` is 2 for both, 1 for unsigned fields only). Width 0 has one array
// unpacker per count for every offset and both signednesses, and one field
// extractor for every offset.
struct unpack_run {
  uint8_t width, count, signs;
  unpack_fn at[8][2];
};
template <typename Fn>
struct reader_run {
  uint8_t width;
  bool present;
  Fn at[8];
};

// The lines of the list as entries of the three lists below; each list
// keeps the lines of its kind, and a last entry of no routines closes it
// (which may then be empty).
#undef VK_UNPACK
#undef VK_UNPACK_UNSIGNED
#undef VK_ID
#undef VK_UNWRAP
#define VK_BOTH(W, N, B) {&VK_UNPACK_NAME(u, W, N, B), &VK_UNPACK_NAME(s, W, N, B)},
#define VK_UNSIGNED_ONLY(W, N, B) {&VK_UNPACK_NAME(u, W, N, B), nullptr},
#define VK_ZERO_BOTH(N, B) {&VK_ZERO_NAME(N), &VK_ZERO_NAME(N)},
#define VK_ID_AT(W, B) &VK_ID_NAME(W, B),
#define VK_ID0_AT(W, B) &VK_ID0_NAME,
#define VK_UNWRAP_AT(W, B) &VK_UNWRAP_NAME(W, B),
#define VK_UNPACK(W, N) VK_KEEP_UNPACK({W, N, 2, {VK_EACH_OFFSET(VK_BOTH, W, N)}})
#define VK_UNPACK_UNSIGNED(W, N) VK_KEEP_UNPACK({W, N, 1, {VK_EACH_OFFSET(VK_UNSIGNED_ONLY, W, N)}})
#define VK_ZERO(N) VK_KEEP_UNPACK({0, N, 2, {VK_EACH_OFFSET(VK_ZERO_BOTH, N)}})
#define VK_ID(W) VK_KEEP_ID({W, true, {VK_EACH_OFFSET(VK_ID_AT, W)}})
#define VK_ID0() VK_KEEP_ID({0, true, {VK_EACH_OFFSET(VK_ID0_AT, 0)}})
#define VK_UNWRAP(W) VK_KEEP_UNWRAP({W, true, {VK_EACH_OFFSET(VK_UNWRAP_AT, W)}})

#define VK_KEEP_UNPACK(...) __VA_ARGS__,
#define VK_KEEP_ID(...)
#define VK_KEEP_UNWRAP(...)
constexpr unpack_run unpack_routines[] = {
#include "routines.inc"
    {0, 0, 0, {}}};
#undef VK_KEEP_UNPACK
#undef VK_KEEP_ID
#define VK_KEEP_UNPACK(...)
#define VK_KEEP_ID(...) __VA_ARGS__,
constexpr reader_run<unpack_id_fn> unpack_id_routines[] = {
#include "routines.inc"
    {0, false, {}}};
#undef VK_KEEP_ID
#undef VK_KEEP_UNWRAP
#define VK_KEEP_ID(...)
#define VK_KEEP_UNWRAP(...) __VA_ARGS__,
constexpr reader_run<unwrap_fn> unwrap_routines[] = {
#include "routines.inc"
    {0, false, {}}};
#undef VK_KEEP_UNPACK
#undef VK_KEEP_ID
#undef VK_KEEP_UNWRAP

template <typename Fn, uint32_t Size>
struct table {
  Fn at[Size];
};

// Not constexpr: a routine that the list names outside its table, or a slot
// that two routines claim, stops the build with a call to one of these.
void no_slot_for_this_routine() {}
void slot_filled_twice() {}

// A table being filled. Which slots are filled is kept apart from the
// routines: whether a routine's address is null need not be a constant.
template <typename Fn, uint32_t Size>
struct builder {
  table<Fn, Size> t{};
  bool filled[Size]{};

  constexpr void place(bool fits, uint32_t slot, Fn routine) {
    if (!fits || slot >= Size) no_slot_for_this_routine();
    if (filled[slot]) slot_filled_twice();
    filled[slot] = true;
    t.at[slot] = routine;
  }
};

constexpr table<unpack_fn, unpack_table_size> make_unpack_table() {
  builder<unpack_fn, unpack_table_size> b{};
  for (const unpack_run& r : unpack_routines) {
    const bool fits = r.width <= 32 && r.count >= 1 && r.count <= unpack_count_limit[r.width];
    for (uint32_t offset = 0; offset < 8; ++offset) {
      for (uint32_t s = 0; s < r.signs; ++s) {
        b.place(fits, unpack_slot(r.width, r.count, offset, s), r.at[offset][s]);
      }
    }
  }
  return b.t;
}

// A readers' table: every routine of the runs of widths Low to High, at the
// slot that Slot gives for its width and offset.
template <typename Fn, uint32_t Size, uint32_t Low, uint32_t High, auto Slot, std::size_t Runs>
constexpr table<Fn, Size> make_reader_table(const reader_run<Fn> (&runs)[Runs]) {
  builder<Fn, Size> b{};
  for (const reader_run<Fn>& r : runs) {
    if (!r.present) continue;
    for (uint32_t offset = 0; offset < 8; ++offset) {
      b.place(r.width >= Low && r.width <= High, Slot(r.width, offset), r.at[offset]);
    }
  }
  return b.t;
}

constexpr auto unpack_table = make_unpack_table();
constexpr auto unpack_id_table =
    make_reader_table<unpack_id_fn, unpack_id_table_size, 0, 8, unpack_id_slot>(unpack_id_routines);
constexpr auto unwrap_table =
    make_reader_table<unwrap_fn, unwrap_table_size, 8, 32, unwrap_slot>(unwrap_routines);

// The layout of the one array: its size and where each width's sub-table
// begins.
static_assert(sizeof unpack_table == 9936 * sizeof(unpack_fn));
static_assert(sizeof unpack_id_table == 72 * sizeof(unpack_id_fn));
static_assert(sizeof unwrap_table == 200 * sizeof(unwrap_fn));
static_assert(unpack_first.at[7] == 896 && unpack_first.at[8] == 1024 &&
              unpack_first.at[9] == 2048 && unpack_first.at[10] == 2176 &&
              unpack_first.at[12] == 3120 && unpack_first.at[14] == 3920 &&
              unpack_first.at[16] == 4624 && unpack_first.at[18] == 5776 &&
              unpack_first.at[20] == 6352 && unpack_first.at[22] == 6880 &&
              unpack_first.at[24] == 7376 && unpack_first.at[26] == 8176 &&
              unpack_first.at[28] == 8608 && unpack_first.at[30] == 9024 &&
              unpack_first.at[31] == 9296 && unpack_first.at[32] == 9424);

using velkrona::accumulator32_widths;
using velkrona::accumulator64_max_width;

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
    return unpack_table.at[unpack_slot(w, n, offset, is_signed != 0 ? 1 : 0)];
  }
  // A width the parameter word cannot carry, or that no routine decodes,
  // describes no request this library serves.
  if (w > accumulator64_max_width) return nullptr;
  const uint32_t word = ((n * 256) | w) * 256 | offset;
  *param_out = static_cast<unpack_param>(word);
  if (w == 0) return &unpack_loop_zero;
  if (w <= accumulator32_widths) return is_signed != 0 ? &unpack_loop_s32 : &unpack_loop_u32;
  return is_signed != 0 ? &unpack_loop_s64 : &unpack_loop_u64;
}

VK_EXPORT unpack_id_fn find_unpack_id(int32_t width, int32_t bit_offset) {
  const uint32_t offset = static_cast<uint32_t>(bit_offset);
  const uint32_t w = static_cast<uint32_t>(width);
  if (offset > 7) return nullptr;
  if (w > 8) return nullptr;
  return unpack_id_table.at[unpack_id_slot(w, offset)];
}

VK_EXPORT unwrap_fn find_unwrap(int32_t width, int32_t bit_offset) {
  const uint32_t offset = static_cast<uint32_t>(bit_offset);
  const uint32_t w = static_cast<uint32_t>(width);
  if (offset > 7) return nullptr;
  if (w - 8 > 24) return nullptr;
  return unwrap_table.at[unwrap_slot(w, offset)];
}

}  // extern "C"
