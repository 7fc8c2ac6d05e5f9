// The generic routines against the reference decoder, at every count that
// changes their path: the fields before the first group of eight, every
// group loop (each width at every bit offset), every number of fields left
// after the last group, and long arrays. Each record ends at the last
// readable byte of memory; the destination has canaries on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cstring>
#include <random>
#include <vector>

#include "support/guarded.hpp"
#include "support/library.hpp"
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

  // Decodes `s` through `f` with `word` from a record of random bytes (or
  // the given byte everywhere) and compares bit for bit.
  void run(unpack_fn f, unpack_param word, const shape& s, int fill = -1) {
    const std::size_t size = vt::packed_size(s);
    unsigned char* src = source_.tail(size);
    for (std::size_t i = 0; i < size; ++i) {
      src[i] = fill < 0 ? static_cast<unsigned char>(rng_()) : static_cast<unsigned char>(fill);
    }
    const std::vector<double> want = vt::decode(src, s);
    const std::size_t misalign = (s.width + s.count) % 8;
    out_.assign(8 * std::size_t{s.count} + 32 + misalign, 0xA5);
    unsigned char* dst = out_.data() + 16 + misalign;
    f(src, reinterpret_cast<double*>(dst), word);

    std::vector<uint64_t> got(s.count), expected(s.count);
    std::memcpy(got.data(), dst, 8 * std::size_t{s.count});
    for (unsigned i = 0; i < s.count; ++i) expected[i] = vt::bits_of(want[i]);
    const auto first = std::mismatch(got.begin(), got.end(), expected.begin()).first;
    if (first != got.end()) {
      const std::size_t i = static_cast<std::size_t>(first - got.begin());
      double value;
      std::memcpy(&value, &got[i], 8);
      ADD_FAILURE() << vt::name_of(s) << " element " << i << ": got " << value << ", want "
                    << want[i];
    }
    const auto untouched = [](const unsigned char* p, std::size_t n) {
      return std::all_of(p, p + n, [](unsigned char c) { return c == 0xA5; });
    };
    EXPECT_TRUE(untouched(out_.data(), 16 + misalign)) << vt::name_of(s) << " wrote before";
    EXPECT_TRUE(untouched(dst + 8 * std::size_t{s.count}, 16)) << vt::name_of(s) << " wrote past";
  }

  // Through the routine and word that find_unpack returns for the shape.
  void run(const shape& s, int fill = -1) {
    unpack_param word = 0;
    const unpack_fn f = vt::lib().find_unpack(s.count, s.width, s.is_signed, s.offset, &word);
    ASSERT_NE(f, nullptr) << vt::name_of(s);
    ASSERT_EQ(word, vt::param_word(s)) << vt::name_of(s);
    run(f, word, s, fill);
  }

 private:
  vt::guarded source_;
  std::mt19937 rng_;
  std::vector<unsigned char> out_;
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
        check.run({w, n, b, sign}, 0xFF);
        check.run({w, n, b, sign}, 0x00);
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
          check.run({w, 1000, b, sign}, 0xFF);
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
