// Field extractors and counter unwrappers against the bit-by-bit reference.
#include <gtest/gtest.h>

#include <random>

#include "support/guarded.hpp"
#include "support/library.hpp"
#include "support/reference.hpp"

namespace {

// Reads the expected value as element 0 of a one-element unsigned shape, which gives the raw bits
// without sign extension.
uint64_t field_of(const unsigned char* src, unsigned width, unsigned offset) {
  return vt::field_bits(src, vt::shape{width, 1, offset, false}, 0);
}

// Each extractor on every value of the two bytes a field can touch, with the
// field's last byte the last readable one, and with its first byte the first.
TEST(FieldExtractors, EveryWidthAndOffsetOnEveryByteValue) {
  vt::guarded memory(64);
  for (unsigned w = 0; w <= 8; ++w) {
    for (unsigned b = 0; b < 8; ++b) {
      const unpack_id_fn f = vt::lib().find_unpack_id(w, b);
      // Bytes from src to the field's last bit, rounded up: width 2 at offset 7 ends after 9 bits
      // and gives 2, while width 0 at offset 0 gives 0.
      const std::size_t span = (b + w + 7) / 8;
      // The first 65536 values run at the tail of the readable memory, the second 65536 repeat
      // them at its head.
      for (unsigned v = 0; v < 2 * 65536; ++v) {
        // A span of 0 is raised to 1 because the next statement writes src[0] whatever the width.
        unsigned char* src = v < 65536 ? memory.tail(span == 0 ? 1 : span) : memory.head();
        src[0] = static_cast<unsigned char>(v >> 8);
        if (span == 2) src[1] = static_cast<unsigned char>(v);
        // With one byte in play the low half of v changes nothing, so just the values with a zero
        // low byte go on, 256 at each end.
        if (span < 2 && (v & 0xFF) != 0) continue;
        ASSERT_EQ(f(src), field_of(src, w, b)) << "width " << w << " offset " << b << " v "
                                               << v % 65536 << (v < 65536 ? "" : " at head");
      }
    }
  }
}

TEST(FieldExtractors, WidthZeroReadsNothing) {
  vt::guarded memory(64);
  // The pointer is the first inaccessible byte, so a single read through it would fault, as would
  // one through the null pointer below.
  EXPECT_EQ(vt::lib().find_unpack_id(0, 3)(memory.limit()), 0);
  EXPECT_EQ(vt::lib().find_unpack_id(0, 7)(nullptr), 0);
}

TEST(FieldExtractors, KnownFields) {
  // Literal answers that do not depend on the reference. Bits count from the most significant: in
  // 0x80 0x80, skipping one bit leaves seven zeros and then a one, so width 8 at offset 1 gives 1.
  const struct {
    unsigned w, b;
    unsigned char s0, s1;
    uint8_t want;
  } cases[] = {{8, 1, 0x80, 0x80, 1}, {8, 7, 0x01, 0x00, 0x80}, {2, 7, 0x01, 0x80, 3},
               {1, 0, 0x80, 0, 1},    {1, 7, 0x01, 0, 1},       {8, 0, 0xFF, 0, 255}};
  for (const auto& c : cases) {
    const unsigned char src[2] = {c.s0, c.s1};
    EXPECT_EQ(vt::lib().find_unpack_id(c.w, c.b)(src), c.want) << c.w << " " << c.b;
  }
}

// Fills span bytes with noise, then overwrites the field's bits, most significant first, so the
// neighbouring bits stay random and a routine that fails to mask them shows up. At offset 3 and
// width 8, the top bit lands on mask 0x10 of byte 0 and the sixth on 0x80 of byte 1. The span must
// cover offset + width bits.
void put_field(unsigned char* src, std::size_t span, unsigned width, unsigned offset,
               uint64_t field, std::mt19937_64& rng) {
  for (std::size_t i = 0; i < span; ++i) src[i] = static_cast<unsigned char>(rng());
  for (unsigned k = 0; k < width; ++k) {
    const unsigned pos = offset + k;
    const unsigned char bit = static_cast<unsigned char>(0x80u >> (pos % 8));
    if ((field >> (width - 1 - k)) & 1)
      src[pos / 8] |= bit;
    else
      src[pos / 8] &= static_cast<unsigned char>(~bit);
  }
}

TEST(CounterUnwrappers, EveryWidthAndOffsetAgainstTheReference) {
  vt::guarded memory(64);
  std::mt19937_64 rng(2024);
  for (unsigned w = 8; w <= 32; ++w) {
    const uint64_t mask = (uint64_t{1} << w) - 1;
    for (unsigned b = 0; b < 8; ++b) {
      const unwrap_fn f = vt::lib().find_unwrap(w, b);
      const std::size_t span = (b + w + 7) / 8;
      for (int k = 0; k < 3000; ++k) {
        unsigned char* src = k % 2 == 0 ? memory.tail(span) : memory.head();
        uint64_t previous = rng();
        if (k % 3 == 1) previous = (previous & ~mask) | (previous & 3);  // low bits near zero
        if (k % 3 == 2) previous |= mask - (previous & 3);               // near the wrap
        uint64_t field = rng() & mask;
        // Equality and the immediate successor are too rare in random draws at large widths, so
        // they are forced. When k is a multiple of 35 the successor wins, being assigned last; its
        // mask turns an all-ones field into 0.
        if (k % 5 == 0) field = previous & mask;
        if (k % 7 == 0) field = (previous + 1) & mask;
        put_field(src, span, w, b, field, rng);
        // Confirms that writer and reference agree on the bit layout, so a failure in the next
        // assertion concerns the unwrapping.
        ASSERT_EQ(field_of(src, w, b), field);
        ASSERT_EQ(f(src, previous), vt::unwrap_value(previous, field, w))
            << "width " << w << " offset " << b << " previous " << previous << " field " << field;
      }
    }
  }
}

TEST(CounterUnwrappers, EdgeCases) {
  std::mt19937_64 rng(5);
  for (unsigned w : {8u, 13u, 24u, 31u, 32u}) {
    for (unsigned b : {0u, 3u, 7u}) {
      const uint64_t m = uint64_t{1} << w;
      const unwrap_fn f = vt::lib().find_unwrap(w, b);
      // Five bytes hold the widest case, 7 + 32 = 39 bits.
      unsigned char src[5];
      const auto at = [&](uint64_t field, uint64_t previous) {
        put_field(src, 5, w, b, field, rng);
        return f(src, previous);
      };
      EXPECT_EQ(at(0, 0), m);  // equality counts as a pass
      EXPECT_EQ(at(5, 0), 5u);
      const uint64_t previous = 0x1234'5678'9ABC'DEF0ULL;
      const uint64_t low = previous & (m - 1);
      // The result is the first value above previous whose low w bits equal the field. At width 8
      // the low byte of previous is 0xF0, so field 0xF1 adds 1, 0xF0 itself adds 256 and 0xEF adds
      // 255.
      EXPECT_EQ(at(low + 1 == m ? 0 : low + 1, previous), previous + 1);
      EXPECT_EQ(at(low, previous), previous + m);
      EXPECT_EQ(at(low - 1, previous), previous + m - 1);
      EXPECT_EQ(at(0x5A & (m - 1), ~uint64_t{0}), 0x5Au);  // wraps past 2^64
      EXPECT_EQ(at(0, uint64_t{0} - m), 0u);
    }
  }
}

TEST(CounterUnwrappers, ReadOnlyTheFieldsBytes) {
  vt::guarded memory(64);
  // The 39 bits need exactly five bytes, placed against either end of the readable memory, so a
  // wider load that strays outside them faults at one of the two.
  for (unsigned char* five : {memory.tail(5), memory.head()}) {
    std::memset(five, 0xFF, 5);
    EXPECT_EQ(vt::lib().find_unwrap(32, 7)(five, 0), 0xFFFF'FFFFu);
  }
  for (unsigned char* one : {memory.tail(1), memory.head()}) {
    one[0] = 0x10;
    EXPECT_EQ(vt::lib().find_unwrap(8, 0)(one, 0x0F), 0x10u);
  }
}

}  // namespace
