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

// A word find_unpack never stores, with a width outside what the routine
// serves, reads nothing (the source is the first inaccessible byte) and
// writes nothing.
TEST(Generic, AWidthOutsideTheRoutinesRangeDoesNothing) {
  const vt::guarded source(16);
  struct foreign {
    unsigned served_width, word_width;
  };
  for (const foreign f : {foreign{24, 0}, foreign{24, 25}, foreign{24, 255}, foreign{25, 0},
                          foreign{25, 24}, foreign{25, 58}, foreign{25, 255}}) {
    for (bool sign : {false, true}) {
      unpack_param word = 0;
      const unpack_fn routine = vt::lib().find_unpack(65535, f.served_width, sign, 0, &word);
      ASSERT_NE(routine, nullptr);
      std::vector<unsigned char> out(8 * 100, vt::canary);
      routine(source.limit(), reinterpret_cast<double*>(out.data()),
              vt::param_word({f.word_width, 100, 3, sign}));
      for (const unsigned char b : out) {
        ASSERT_EQ(b, vt::canary) << "width " << f.word_width << " to the routine of width "
                                 << f.served_width << (sign ? " signed" : " unsigned");
      }
    }
  }
}

}  // namespace
