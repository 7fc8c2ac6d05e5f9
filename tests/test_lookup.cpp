// The three lookups: which routine each argument combination gets, and
// that the caller's word is written only on the generic path.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "support/library.hpp"
#include "support/shapes.hpp"

namespace {

// Preset in the caller's word before a lookup, so that an untouched word can be told from a
// written one. The largest word the generic path is expected to write stays below 2^32, since
// count ends at 65535, and this value lies above that, so no legitimate word can equal it.
constexpr uint64_t sentinel = 0xA5A5'5A5A'C3C3'3C3CULL;

// Routines that take the shape from the word, identified by behaviour-free
// identity: each is the one routine returned for a shape beyond the tables.
struct generic_routines {
  unpack_fn zero, s32, u32, s64, u64;
};
// Obtains the five generic routines through the lookup itself. Count 9 is one past the width-zero
// table, 65535 is past the table of width 1, and width 57 has no table, so count 1 is enough
// there. All five calls write the same local word, and its value is dropped because only the
// addresses matter.
generic_routines generics() {
  unpack_param w;
  const auto& l = vt::lib();
  return {l.find_unpack(9, 0, 0, 0, &w), l.find_unpack(65535, 1, 1, 0, &w),
          l.find_unpack(65535, 1, 0, 0, &w), l.find_unpack(1, 57, 1, 0, &w),
          l.find_unpack(1, 57, 0, 0, &w)};
}

struct lookup_case {
  int32_t count, width, is_signed, offset;
  // The order is shared with expectations and with the expected array in the test body, both of
  // which are indexed by this enum. A new enumerator needs an entry at the same position in both.
  enum { null, table, zero, s32, u32, s64, u64 } expect;
};

const char* const expectations[] = {"null",
                                    "a table routine",
                                    "unpack_loop_zero",
                                    "unpack_loop_s32",
                                    "unpack_loop_u32",
                                    "unpack_loop_s64",
                                    "unpack_loop_u64"};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so a
// failure shows the request in words instead of raw bytes.
void PrintTo(const lookup_case& c, std::ostream* os) {
  *os << "find_unpack(" << c.count << ", " << c.width << ", " << c.is_signed << ", " << c.offset
      << ") expecting " << expectations[c.expect];
}

// The request as a shape (u12_x31_at0), with m for a minus sign and any
// signedness flag other than 0 or 1 spelled out.
std::string case_name(const testing::TestParamInfo<lookup_case>& info) {
  const lookup_case& c = info.param;
  std::ostringstream name;
  // Returns the stream so that the separator after a number can be chained onto the call.
  const auto number = [&name](int32_t v) -> std::ostringstream& {
    if (v < 0) name << 'm';
    // Widening before the negation matters for INT32_MIN, whose negative does not fit in 32 bits;
    // it comes out as m2147483648.
    name << (v < 0 ? -int64_t{v} : int64_t{v});
    return name;
  };
  name << (c.is_signed != 0 ? 's' : 'u');
  number(c.width) << "_x";
  number(c.count) << "_at";
  number(c.offset);
  // Keeps names unique, as GoogleTest requires: flags 1 and -1 both give the letter s, so {8, 1,
  // -1, 3} becomes s1_x8_at3_signedm1.
  if (c.is_signed != 0 && c.is_signed != 1) {
    name << "_signed";
    number(c.is_signed);
  }
  return name.str();
}

class Lookup : public testing::TestWithParam<lookup_case> {};

TEST_P(Lookup, ReturnsTheRoutineForTheShapeAndWritesTheWordOnlyOnTheGenericPath) {
  const lookup_case c = GetParam();
  const generic_routines g = generics();
  unpack_param word = sentinel;
  const unpack_fn f = vt::lib().find_unpack(c.count, c.width, c.is_signed, c.offset, &word);
  // Indexed by the enum. The second entry is a mere placeholder, because a table expectation takes
  // the other branch and is never compared with it.
  const unpack_fn expected[] = {nullptr, nullptr, g.zero, g.s32, g.u32, g.s64, g.u64};
  if (c.expect == lookup_case::table) {
    ASSERT_NE(f, nullptr);
    // Being none of the generic routines is all that is asked here; that different shapes get
    // different table routines is checked by TablesHoldOneDistinctRoutinePerShape.
    for (unpack_fn generic : {g.zero, g.s32, g.u32, g.s64, g.u64}) EXPECT_NE(f, generic);
  } else {
    EXPECT_EQ(f, expected[c.expect]);
  }
  if (c.expect == lookup_case::null || c.expect == lookup_case::table) {
    EXPECT_EQ(word, sentinel);
  } else {
    // The word holds the offset in its low byte, the width in the next and the count from bit 16
    // up. For count 100, width 12, offset 4 that is 4 + 3072 + 6553600 = 6556676. Signedness is
    // absent, since the choice of routine already carries it.
    const uint64_t want = uint64_t(uint32_t(c.offset)) + 256u * uint64_t(uint32_t(c.width)) +
                          65536u * uint64_t(uint32_t(c.count));
    EXPECT_EQ(word, want);
  }
}

using L = lookup_case;
// Rows are count, width, signedness, offset, expectation. Past the tables, width 24 still gets a
// 32-bit routine and width 25 a 64-bit one. A signed one-bit request is null at count 8 but served
// by the generic routine at count 9, so null there depends on the count as well as the width.
INSTANTIATE_TEST_SUITE_P(
    Bounds, Lookup,
    testing::Values(
        // the road of one request
        L{32, 12, 1, 4, L::table}, L{100, 12, 1, 4, L::s32},
        // count bounds
        L{0, 12, 0, 0, L::null}, L{1, 12, 0, 0, L::table}, L{65535, 12, 0, 0, L::u32},
        L{65536, 12, 0, 0, L::null}, L{-1, 12, 0, 0, L::null}, L{65535, 0, 0, 3, L::zero},
        L{65535, 57, 1, 7, L::s64}, L{INT32_MIN, 8, 0, 0, L::null},
        // offset bounds
        L{4, 8, 0, -1, L::null}, L{4, 8, 0, 8, L::null}, L{4, 8, 0, 7, L::table},
        L{100, 8, 0, 8, L::null}, L{100, 40, 1, -1, L::null},
        // count limits, on both sides
        L{64, 8, 0, 0, L::table}, L{65, 8, 0, 0, L::u32}, L{65, 8, 1, 5, L::s32},
        L{8, 0, 1, 5, L::table}, L{9, 0, 1, 5, L::zero}, L{9, 0, 0, 0, L::zero},
        L{8, 1, 0, 7, L::table}, L{9, 1, 0, 7, L::u32}, L{9, 1, 1, 0, L::s32},
        L{8, 7, 1, 7, L::table}, L{9, 7, 1, 7, L::s32}, L{51, 10, 0, 1, L::table},
        L{52, 10, 0, 1, L::u32}, L{42, 24, 1, 0, L::table}, L{43, 24, 1, 0, L::s32},
        L{43, 24, 0, 0, L::u32}, L{8, 25, 1, 0, L::table}, L{9, 25, 1, 0, L::s64},
        L{9, 25, 0, 0, L::u64}, L{32, 32, 0, 7, L::table}, L{33, 32, 0, 7, L::u64},
        L{8, 31, 1, 3, L::table}, L{9, 31, 1, 3, L::s64},
        // widths beyond the tables and beyond what any routine decodes
        L{1, 33, 0, 0, L::u64}, L{1, 33, 1, 0, L::s64}, L{1, 58, 0, 0, L::null},
        L{100, 58, 1, 0, L::null}, L{1, -1, 0, 0, L::null}, L{1, 256, 0, 0, L::null},
        L{1, 256 + 8, 0, 0, L::null},
        // signed one-bit fields have no routine of their own
        L{1, 1, 1, 0, L::null}, L{8, 1, 1, 7, L::null}, L{8, 1, -1, 3, L::null}),
    case_name);

TEST(Lookup, AnyNonzeroSignednessSelectsTheSignedRoutine) {
  const auto& l = vt::lib();
  // 256 has a zero low byte, so a lookup that narrowed the flag to eight bits would take it for
  // unsigned.
  for (const int32_t s : {2, -1, 256, INT32_MIN}) {
    for (const auto& [count, width, offset] :
         {std::tuple{12, 8, 0}, {5, 3, 7}, {32, 12, 4}, {100, 12, 4}, {3, 40, 1}}) {
      // Equal starting values let one comparison cover both paths: a table hit leaves both words
      // at 0, while count 100 or width 40 reaches the generic path, which must write the same word
      // for either flag.
      unpack_param a = 0, b = 0;
      EXPECT_EQ(l.find_unpack(count, width, s, offset, &a),
                l.find_unpack(count, width, 1, offset, &b))
          << "is_signed " << s << " width " << width;
      EXPECT_EQ(a, b);
    }
  }
}

TEST(Lookup, WidthZeroServesEveryOffsetAndSignednessWithOneRoutinePerCount) {
  std::set<unpack_fn> distinct;
  for (int n = 1; n <= 8; ++n) {
    unpack_param w = sentinel;
    const unpack_fn first = vt::lib().find_unpack(n, 0, 0, 0, &w);
    ASSERT_NE(first, nullptr);
    distinct.insert(first);
    for (int b = 0; b < 8; ++b) {
      for (int s = 0; s < 2; ++s) EXPECT_EQ(vt::lib().find_unpack(n, 0, s, b, &w), first);
    }
    // Checked after all the calls for this count, so it covers the whole set of offsets and flags.
    EXPECT_EQ(w, sentinel);
  }
  EXPECT_EQ(distinct.size(), 8u);
}

TEST(Lookup, TablesHoldOneDistinctRoutinePerShape) {
  std::set<unpack_fn> distinct;
  unsigned non_null = 0, null = 0;
  for (const auto& s : vt::table_shapes()) {
    unpack_param w = sentinel;
    const unpack_fn f = vt::lib().find_unpack(s.count, s.width, s.is_signed, s.offset, &w);
    // An altered word would mean that a listed shape had fallen through to the generic path, which
    // would make the slot counts below meaningless.
    ASSERT_EQ(w, sentinel);
    if (f) {
      ++non_null;
      distinct.insert(f);
    } else {
      ++null;
      EXPECT_TRUE(s.width == 1 && s.is_signed) << s.width << " " << s.count << " " << s.offset;
    }
  }
  EXPECT_EQ(non_null + null, vt::table_slots());
  EXPECT_EQ(null, vt::null_slots());
  EXPECT_EQ(non_null, vt::filled_slots());
  // Counts routines where non_null counts slots. The two are compared with separate totals because
  // slots may share a routine, as the offsets of width zero do.
  EXPECT_EQ(distinct.size(), vt::array_unpackers());
}

TEST(Lookup, FieldExtractorsCoverWidthsZeroToEight) {
  const auto& l = vt::lib();
  std::set<unpack_id_fn> distinct;
  for (int w = 0; w <= 8; ++w) {
    for (int b = 0; b < 8; ++b) {
      const unpack_id_fn f = l.find_unpack_id(w, b);
      ASSERT_NE(f, nullptr) << w << " " << b;
      distinct.insert(f);
      // Width zero shares one extractor across its offsets, so at most 8 * 8 + 1 = 65 distinct
      // routines can be collected.
      if (w == 0) {
        EXPECT_EQ(f, l.find_unpack_id(0, 0));
      }
    }
  }
  EXPECT_EQ(distinct.size(), vt::field_extractors);
  // The pair {0, 8} shows that the offset is range-checked even at width zero, where no bit is
  // read.
  for (const auto& [w, b] : {std::pair{9, 0}, {-1, 0}, {0, 8}, {0, -1}, {8, 8}, {INT32_MIN, 0}}) {
    EXPECT_EQ(l.find_unpack_id(w, b), nullptr) << w << " " << b;
  }
}

TEST(Lookup, CounterUnwrappersCoverWidthsEightToThirtyTwo) {
  const auto& l = vt::lib();
  std::set<unwrap_fn> distinct;
  for (int w = 8; w <= 32; ++w) {
    for (int b = 0; b < 8; ++b) {
      const unwrap_fn f = l.find_unwrap(w, b);
      ASSERT_NE(f, nullptr) << w << " " << b;
      distinct.insert(f);
    }
  }
  EXPECT_EQ(distinct.size(), vt::unwrappers);
  // Both bounds are probed from outside, along with widths far below the range; INT32_MIN + 8 is
  // the width that turns into INT32_MIN once the lower bound 8 is subtracted.
  for (const auto& [w, b] :
       {std::pair{7, 0}, {33, 0}, {8, -1}, {8, 8}, {-1, 0}, {0, 0}, {INT32_MIN + 8, 0}}) {
    EXPECT_EQ(l.find_unwrap(w, b), nullptr) << w << " " << b;
  }
}

}  // namespace
