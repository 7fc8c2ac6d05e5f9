// The machine-code shape every array unpacker must have, written down from
// the routines' member tables independently of the library, as the count
// limits are in shapes.hpp.
#pragma once

#include <string>
#include <vector>

#include "shapes.hpp"

namespace vt {

struct code_shape {
  bool straight = true;       // no jump of any kind
  bool overlap_test = false;  // a conditional branch on the two addresses ahead of any load
  unsigned vector_loops = 0;  // loops whose body converts two lanes at once, on every path
  unsigned scalar_loops = 0;  // loops of single-field steps, on every path
};

// Byte-aligned 16-bit runs that loop: `passes` blocks of `fields` fields,
// then `tail` fields (a loop of single fields when two or more are left, one
// more step when one is). `signed_only`: the unsigned run of that count is
// straight-line.
struct aligned16_loop {
  unsigned count, passes, fields, tail;
  bool signed_only;
};

inline constexpr aligned16_loop aligned16_loops[] = {
    {31, 3, 8, 7, true},   {32, 2, 16, 0, true},  {33, 3, 11, 0, true},  {34, 2, 17, 0, false},
    {35, 5, 7, 0, false},  {36, 2, 18, 0, false}, {37, 4, 8, 5, false},  {38, 2, 19, 0, false},
    {39, 3, 13, 0, false}, {40, 2, 20, 0, false}, {41, 5, 8, 1, false},  {42, 2, 21, 0, false},
    {43, 5, 8, 3, false},  {44, 2, 22, 0, false}, {45, 3, 15, 0, false}, {46, 2, 23, 0, false},
    {47, 5, 8, 7, false},  {48, 3, 16, 0, false}, {49, 7, 7, 0, false},  {50, 5, 10, 0, false},
    {51, 3, 17, 0, false}, {52, 4, 13, 0, false}, {53, 6, 8, 5, false},  {54, 3, 18, 0, false},
    {55, 5, 11, 0, false}, {56, 4, 14, 0, false}, {57, 3, 19, 0, false}, {58, 29, 2, 0, false},
    {59, 7, 8, 3, false},  {60, 3, 20, 0, false}, {61, 7, 8, 5, false},  {62, 31, 2, 0, false},
    {63, 3, 21, 0, false}, {64, 4, 16, 0, false},
};

constexpr bool aligned16_table_adds_up() {
  unsigned next = 31;
  for (const aligned16_loop& l : aligned16_loops) {
    if (l.count != next++ || l.passes * l.fields + l.tail != l.count || l.passes < 2) return false;
  }
  return next == 65;
}
static_assert(aligned16_table_adds_up());

inline code_shape expected_code_shape(const shape& s) {
  code_shape c;
  const unsigned n = s.count;
  if (s.width == 8 && n >= 12 && (s.is_signed || s.offset != 0)) {
    // The overlap test, then one of two paths, each ending in its own copy
    // of the remainder: a loop of single fields where two or three are left
    // after the groups of four.
    c.straight = false;
    c.overlap_test = true;
    const unsigned remainder_loops = n % 4 >= 2 ? 1 : 0;
    // The vector path: its passes (fewer are written out), the remainder.
    const bool passes_loop = s.offset == 0 ? n >= 16 : n >= 14;
    c.vector_loops = passes_loop ? 1 : 0;
    c.scalar_loops = remainder_loops;
    // The scalar path: the four-value loop, the remainder.
    c.scalar_loops += 1 + remainder_loops;
  } else if (s.width == 16 && s.offset == 0) {
    for (const aligned16_loop& l : aligned16_loops) {
      if (l.count == n && (s.is_signed || !l.signed_only)) {
        c.straight = false;
        c.scalar_loops = 1 + (l.tail >= 2 ? 1 : 0);
      }
    }
  }
  return c;
}

inline std::string describe(const code_shape& c) {
  if (c.straight) return "straight-line";
  std::string d = std::to_string(c.vector_loops) + " vector and " + std::to_string(c.scalar_loops) +
                  " scalar loops";
  if (c.overlap_test) d += ", overlap test ahead of any load";
  return d;
}

// Every distinct array unpacker by its symbol name, with its shape.
struct named_shape {
  std::string name;
  code_shape expected;
};

inline std::vector<named_shape> array_unpacker_shapes() {
  std::vector<named_shape> all;
  for (const shape& s : table_shapes()) {
    if (s.width == 1 && s.is_signed) continue;  // no routine: the slot is null
    if (s.width == 0) {
      // one zero fill per count serves every offset and signedness
      if (s.offset == 0 && !s.is_signed)
        all.push_back({"unpack_zero_x" + std::to_string(s.count), {}});
      continue;
    }
    all.push_back({"unpack_" + name_of(s), expected_code_shape(s)});
  }
  return all;
}

}  // namespace vt
