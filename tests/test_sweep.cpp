// Every routine against the reference decoder: each table slot and the
// generic routines, on random, all-ones and all-zeros records that end at
// the last readable byte of memory or begin at the first, with canaries
// around the destination.
#include <gtest/gtest.h>

#include <cfenv>
#include <random>

#include "support/guarded.hpp"
#include "support/library.hpp"
#include "support/record_check.hpp"
#include "support/reference.hpp"
#include "support/shapes.hpp"

namespace {

using vt::shape;

using vt::at;
using vt::check;
using vt::fill;

TEST(Sweep, EveryTableSlotMatchesTheReference) {
  vt::guarded source(4096);
  std::mt19937 rng(12345);
  unsigned index = 0;
  for (const shape& s : vt::table_shapes()) {
    unpack_param word = 0;
    const unpack_fn f = vt::lib().find_unpack(s.count, s.width, s.is_signed, s.offset, &word);
    if (!f) continue;  // signed one-bit fields
    // Routines made for one shape ignore the word: hand them zero, all
    // ones or noise.
    const unpack_param noise = index % 3 == 0 ? 0 : index % 3 == 1 ? ~uint64_t{0} : rng();
    check(f, s, noise, source, at::tail, fill::random, index % 8, rng);
    check(f, s, noise, source, at::head, fill::random, index % 8, rng);
    check(f, s, noise, source, at::tail, fill::ones, index % 8, rng);
    check(f, s, noise, source, at::head, fill::zeros, index % 8, rng);
    ++index;
    if (HasFailure()) return;
  }
  EXPECT_EQ(index, vt::filled_slots());
}

TEST(Sweep, WidthZeroReadsNothing) {
  vt::guarded source(4096);
  for (unsigned n = 1; n <= 8; ++n) {
    unpack_param word = 0;
    const unpack_fn f = vt::lib().find_unpack(n, 0, 0, 0, &word);
    double out[9];
    for (double& d : out) d = -1.0;
    f(source.limit(), out, 0);     // the first inaccessible byte past the end
    f(source.head() - 1, out, 0);  // the last inaccessible byte before the start
    f(nullptr, out, 0);
    for (unsigned i = 0; i < n; ++i) EXPECT_EQ(vt::bits_of(out[i]), 0u);
    EXPECT_EQ(out[n], -1.0);
  }
}

unpack_fn generic_for(const shape& s) {
  // A count beyond every table selects the generic routine of the width.
  unpack_param word;
  return vt::lib().find_unpack(65535, s.width, s.is_signed, s.offset, &word);
}

TEST(Sweep, GenericRoutinesMatchTheReferenceAtEveryWidthAndOffset) {
  vt::guarded source(65535 * 57 / 8 + 16);
  std::mt19937 rng(777);
  for (unsigned w = 0; w <= 57; ++w) {
    for (unsigned b = 0; b < 8; ++b) {
      for (bool sign : {false, true}) {
        const unsigned beyond = w <= 32 ? vt::count_limit(w) + 1 : 2;
        for (unsigned n : {1u, beyond, 200u}) {
          const shape s{w, n, b, sign};
          for (at where : {at::tail, at::head}) {
            for (fill how : {fill::random, fill::ones, fill::zeros}) {
              check(generic_for(s), s, vt::param_word(s), source, where, how, (w + b) % 8, rng);
            }
          }
        }
      }
    }
    if (HasFailure()) return;
  }
}

TEST(Sweep, GenericRoutinesDecodeTheLargestCount) {
  vt::guarded source(65535 * 57 / 8 + 16);
  std::mt19937 rng(4242);
  for (unsigned w : {0u, 1u, 7u, 8u, 13u, 24u, 25u, 32u, 33u, 53u, 57u}) {
    for (unsigned b : {0u, 1u, 7u}) {
      for (bool sign : {false, true}) {
        const shape s{w, 65535, b, sign};
        check(generic_for(s), s, vt::param_word(s), source, sign ? at::head : at::tail,
              fill::random, b, rng);
      }
    }
  }
}

TEST(Sweep, WideFieldsRoundInTheCurrentRoundingMode) {
  vt::guarded source(4096);
  std::mt19937 rng(99);
  const int saved = std::fegetround();
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (unsigned w = 54; w <= 57; ++w) {
      for (unsigned b = 0; b < 8; ++b) {
        for (bool sign : {false, true}) {
          const shape s{w, 40, b, sign};
          for (fill how : {fill::random, fill::random, fill::ones}) {
            check(generic_for(s), s, vt::param_word(s), source, at::tail, how, 0, rng);
          }
        }
      }
    }
  }
  std::fesetround(saved);
}

// Known roundings, so that the check above cannot pass by sharing a fault
// with the reference.
TEST(Sweep, AllOnesAtWidth57) {
  vt::guarded source(64);
  unsigned char* src = source.tail(8);
  std::memset(src, 0xFF, 8);
  unpack_param word;
  double out[1];
  const int saved = std::fegetround();
  const struct {
    int mode;
    double want;
  } cases[] = {{FE_TONEAREST, 0x1p57},
               {FE_UPWARD, 0x1p57},
               {FE_DOWNWARD, 0x1p57 - 16},
               {FE_TOWARDZERO, 0x1p57 - 16}};
  for (const auto& c : cases) {
    std::fesetround(c.mode);
    vt::lib().find_unpack(1, 57, 0, 7, &word)(src, out, word);
    EXPECT_EQ(out[0], c.want);
    vt::lib().find_unpack(1, 57, 1, 7, &word)(src, out, word);
    EXPECT_EQ(out[0], -1.0);
  }
  std::fesetround(saved);
}

}  // namespace
