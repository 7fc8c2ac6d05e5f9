// The generic routines against the reference decoder, at every count that
// changes their path: the fields before the first group of eight, every
// group loop (each width at every bit offset), every number of fields left
// after the last group, and long arrays. Each record ends at the last
// readable byte of memory; the destination has canaries on both sides.
#include <gtest/gtest.h>

#include <cfenv>
#include <random>
#include <vector>

#include "support/guarded.hpp"
#include "support/library.hpp"
#include "support/record_check.hpp"
#include "support/reference.hpp"
#include "support/shapes.hpp"

namespace {

using vt::shape;

// Counts 1 to 17 beyond the table (a width above 32 has none): every
// remainder after the groups, with and without a group.
std::vector<unsigned> counts_for(unsigned width) {
  const unsigned limit = width <= 32 ? vt::count_limit(width) : 0;
  std::vector<unsigned> counts;
  for (unsigned n = limit + 1; n <= limit + 9; ++n) counts.push_back(n);
  if (width > 32) {
    for (unsigned n = 10; n <= 17; ++n) counts.push_back(n);
  }
  counts.push_back(1000);
  counts.push_back(65535);
  return counts;
}

class generic_check {
 public:
  generic_check() : source_(65535 * 57 / 8 + 16), rng_(20240601) {}

  // Decodes `s` through `f` with `word` from a record that ends at the
  // guard page, the destination off 8-byte alignment by a shape's amount.
  void run(unpack_fn f, unpack_param word, const shape& s, vt::fill how = vt::fill::random) {
    vt::check(f, s, word, source_, vt::at::tail, how, (s.width + s.count) % 8, rng_);
  }

  // Through the routine and word that find_unpack returns for the shape.
  void run(const shape& s, vt::fill how = vt::fill::random) {
    unpack_param word = 0;
    const unpack_fn f = vt::lib().find_unpack(s.count, s.width, s.is_signed, s.offset, &word);
    ASSERT_NE(f, nullptr) << vt::name_of(s);
    ASSERT_EQ(word, vt::param_word(s)) << vt::name_of(s);
    run(f, word, s, how);
  }

 private:
  vt::guarded source_;
  std::mt19937 rng_;
};

TEST(Generic, EveryWidthOffsetAndCountPastTheTable) {
  generic_check check;
  for (unsigned w = 0; w <= 57; ++w) {
    for (unsigned n : counts_for(w)) {
      for (unsigned b = 0; b < 8; ++b) {
        for (bool sign : {false, true}) check.run({w, n, b, sign});
      }
    }
    if (HasFailure()) return;
  }
}

// All ones and all zeros: the extremes of every field, +0.0 for zero.
TEST(Generic, AllOnesAndAllZeros) {
  generic_check check;
  for (unsigned w = 1; w <= 57; ++w) {
    for (unsigned b = 0; b < 8; ++b) {
      for (bool sign : {false, true}) {
        const unsigned n = w <= 32 ? vt::count_limit(w) + 19 : 19;
        check.run({w, n, b, sign}, vt::fill::ones);
        check.run({w, n, b, sign}, vt::fill::zeros);
      }
    }
    if (HasFailure()) return;
  }
}

// Long arrays of fields wider than a double's mantissa, each in the four
// rounding modes: every group loop of widths 54 to 57 rounds as the
// conversion does.
TEST(Generic, WideFieldsRoundInEveryRoundingMode) {
  generic_check check;
  const int saved = std::fegetround();
  for (unsigned w = 54; w <= 57; ++w) {
    for (unsigned b = 0; b < 8; ++b) {
      for (bool sign : {false, true}) {
        for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
          ASSERT_EQ(std::fesetround(mode), 0);
          check.run({w, 1000, b, sign});
          check.run({w, 1000, b, sign}, vt::fill::ones);
        }
        std::fesetround(saved);
      }
    }
  }
}

// Each accumulator decodes every width it holds, from words find_unpack
// hands to the other one: 25 bits in the 32-bit routines, 1 to 24 in the
// 64-bit ones.
TEST(Generic, EachAccumulatorTakesEveryWidthItHolds) {
  generic_check check;
  for (bool sign : {false, true}) {
    unpack_param word;
    const unpack_fn narrow = vt::lib().find_unpack(65535, 24, sign, 0, &word);
    const unpack_fn wide = vt::lib().find_unpack(65535, 25, sign, 0, &word);
    for (unsigned b = 0; b < 8; ++b) {
      for (unsigned n : {1u, 9u, 100u}) {
        const shape s25{25, n, b, sign};
        check.run(narrow, vt::param_word(s25), s25);
        for (unsigned w = 1; w <= 24; ++w) {
          const shape s{w, n, b, sign};
          check.run(wide, vt::param_word(s), s);
        }
      }
    }
  }
}

}  // namespace
