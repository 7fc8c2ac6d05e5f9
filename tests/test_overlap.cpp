// Overlapping source and destination. Callers must keep the buffers apart,
// but the routines made for one shape still give the result of decoding
// field by field, each field read after the previous element was stored.
// Every layout of destination against source is tried, the whole arena
// compared with a model of that sequential result.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "support/library.hpp"
#include "support/reference.hpp"

namespace {

using vt::shape;

// Tries every distance d = destination - source from `from` to `to`.
void sweep(const shape& s, std::ptrdiff_t from, std::ptrdiff_t to, unsigned seed) {
  unpack_param word = 0;
  const unpack_fn f = vt::lib().find_unpack(s.count, s.width, s.is_signed, s.offset, &word);
  ASSERT_NE(f, nullptr);
  const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(vt::packed_size(s));
  const std::ptrdiff_t elements = 8 * static_cast<std::ptrdiff_t>(s.count);
  const std::ptrdiff_t margin = 16;
  const std::ptrdiff_t src = margin + std::max<std::ptrdiff_t>(0, -from);
  const std::size_t arena = static_cast<std::size_t>(src + std::max(size, to + elements) + margin);

  std::mt19937 rng(seed);
  std::vector<unsigned char> initial(arena);
  for (int pattern = 0; pattern < 3; ++pattern) {
    for (auto& b : initial) {
      b = pattern == 0 ? static_cast<unsigned char>(rng()) : pattern == 1 ? 0xFF : 0x80;
    }
    for (std::ptrdiff_t d = from; d <= to; ++d) {
      std::vector<unsigned char> model = initial, actual = initial;
      vt::decode_sequentially(model.data(), src, src + d, s);
      f(actual.data() + src, reinterpret_cast<double*>(actual.data() + src + d), word);
      if (model != actual) {
        std::size_t k = 0;
        while (model[k] == actual[k]) ++k;
        FAIL() << vt::name_of(s) << " with destination - source = " << d << ", pattern " << pattern
               << ": first difference at arena byte " << k << " (source at " << src << ")";
      }
    }
  }
}

// The full range: from a destination wholly below the source to one wholly
// above it, through every overlapping layout.
void sweep_all_layouts(const shape& s, unsigned seed) {
  const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(vt::packed_size(s));
  sweep(s, -8 * static_cast<std::ptrdiff_t>(s.count) - 8, size + 8, seed);
}

class Overlap : public testing::TestWithParam<shape> {};

TEST_P(Overlap, EveryLayoutGivesTheSequentialResult) { sweep_all_layouts(GetParam(), 17); }

std::string shape_name(const testing::TestParamInfo<shape>& info) {
  return vt::name_of(info.param);
}

// 8-bit: straight-line, and both paths of the overlap-tested shapes, at the
// counts where their plans change.
INSTANTIATE_TEST_SUITE_P(
    Eight, Overlap,
    testing::Values(shape{8, 11, 0, true}, shape{8, 11, 5, false}, shape{8, 36, 0, false},
                    shape{8, 64, 0, false}, shape{8, 12, 0, true}, shape{8, 13, 0, true},
                    shape{8, 14, 0, true}, shape{8, 15, 0, true}, shape{8, 16, 0, true},
                    shape{8, 20, 0, true}, shape{8, 23, 0, true}, shape{8, 36, 0, true},
                    shape{8, 37, 0, true}, shape{8, 44, 0, true}, shape{8, 63, 0, true},
                    shape{8, 64, 0, true}, shape{8, 12, 1, false}, shape{8, 13, 3, false},
                    shape{8, 14, 7, false}, shape{8, 27, 2, false}, shape{8, 36, 3, false},
                    shape{8, 37, 3, false}, shape{8, 51, 4, false}, shape{8, 64, 7, false},
                    shape{8, 12, 1, true}, shape{8, 13, 6, true}, shape{8, 23, 4, true},
                    shape{8, 35, 5, true}, shape{8, 41, 2, true}, shape{8, 64, 7, true}),
    shape_name);

// 16-bit: straight-line at offset 0 and at an odd offset, block loops, pair
// loops, eight-field loops with their tails.
INSTANTIATE_TEST_SUITE_P(Sixteen, Overlap,
                         testing::Values(shape{16, 4, 0, false}, shape{16, 4, 0, true},
                                         shape{16, 33, 0, false}, shape{16, 30, 0, true},
                                         shape{16, 17, 5, true}, shape{16, 64, 3, false},
                                         shape{16, 32, 0, true}, shape{16, 35, 0, false},
                                         shape{16, 48, 0, true}, shape{16, 58, 0, false},
                                         shape{16, 62, 0, true}, shape{16, 31, 0, true},
                                         shape{16, 47, 0, false}, shape{16, 61, 0, true}),
                         shape_name);

// Narrow and wide widths: straight-line everywhere; a few per width.
INSTANTIATE_TEST_SUITE_P(
    Others, Overlap,
    testing::Values(shape{1, 8, 3, false}, shape{3, 8, 5, true}, shape{7, 8, 7, false},
                    shape{5, 6, 2, true}, shape{10, 51, 3, true}, shape{10, 9, 7, false},
                    shape{12, 42, 4, true}, shape{12, 30, 0, false}, shape{14, 36, 1, false},
                    shape{24, 42, 7, true}, shape{24, 24, 0, false}, shape{32, 32, 0, false},
                    shape{32, 32, 7, true}, shape{18, 28, 3, true}, shape{20, 25, 5, false},
                    shape{22, 23, 6, true}, shape{26, 19, 7, false}, shape{28, 18, 5, true},
                    shape{30, 17, 3, false}, shape{9, 8, 1, true}, shape{31, 8, 7, false},
                    shape{27, 8, 6, true}),
    shape_name);

// Zero-width routines write zeros and read nothing, in any layout.
TEST(Overlap, ZeroFill) { sweep_all_layouts(shape{0, 8, 0, false}, 3); }

// Known values of in-place decoding, worked by hand.
struct in_place {
  shape s;
  std::ptrdiff_t d;
  unsigned char fill;
  std::vector<double> want;
};

void PrintTo(const in_place& c, std::ostream* os) {
  *os << vt::name_of(c.s) << " with destination - source = " << c.d << " over bytes 0x" << std::hex
      << int{c.fill};
}

class InPlace : public testing::TestWithParam<in_place> {};

TEST_P(InPlace, GivesTheWorkedValues) {
  const in_place& c = GetParam();
  const std::ptrdiff_t src = 8 * 70;
  std::vector<unsigned char> arena(src + 8 * 70 + 80, c.fill);
  unpack_param word = 0;
  const unpack_fn f = vt::lib().find_unpack(c.s.count, c.s.width, c.s.is_signed, c.s.offset, &word);
  f(arena.data() + src, reinterpret_cast<double*>(arena.data() + src + c.d), word);
  for (unsigned i = 0; i < c.want.size(); ++i) {
    double got;
    std::memcpy(&got, arena.data() + src + c.d + 8 * i, 8);
    EXPECT_EQ(vt::bits_of(got), vt::bits_of(c.want[i])) << "element " << i << ": " << got;
  }
}

std::vector<double> then(std::vector<double> v, std::size_t n, double x) {
  v.insert(v.end(), n, x);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Worked, InPlace,
    testing::Values(
        in_place{{8, 12, 0, true}, 0, 0x80, {-128, 0, 0, 0, 0, 0, 96, -64, 0, 0, 0, 0}},
        in_place{{8, 12, 3, false}, 0, 0xFF, {255, 0, 0, 0, 7, 3, 122, 0, 0, 0, 0, 0}},
        in_place{{8, 36, 3, false}, 0, 0xFF, then({255, 0, 0, 0, 7, 3, 122}, 29, 0.0)},
        in_place{{8, 37, 0, false}, 0, 0xFF, then({255, 0, 0, 0, 0, 224, 111, 64}, 29, 0.0)},
        in_place{{8, 37, 0, true}, 0, 0xFF, then({-1, 0, 0, 0, 0, 0, -16, -65}, 29, 0.0)},
        in_place{{8, 40, 0, true}, 39, 0xFF, then(std::vector<double>(39, -1.0), 1, 0.0)},
        in_place{{8, 16, 0, true}, 15, 0x80, then(std::vector<double>(15, -128.0), 1, 0.0)},
        in_place{{8, 20, 1, false}, 20, 0xFF, then(std::vector<double>(19, 255.0), 1, 254.0)},
        in_place{{8, 20, 7, true}, 20, 0xFF, then(std::vector<double>(19, -1.0), 1, -128.0)}),
    [](const testing::TestParamInfo<in_place>& info) {
      std::ostringstream name;
      name << vt::name_of(info.param.s) << "_d" << info.param.d << "_over" << std::hex
           << std::uppercase << int{info.param.fill};
      return name.str();
    });

}  // namespace
