// Worked records with their known values, one row a record. Bytes not given
// are zero; the record always ends at the last readable byte of memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/guarded.hpp"
#include "support/library.hpp"
#include "support/reference.hpp"

namespace {

// One table row. Both lists are sparse, so a long record needs entries only for the bytes and
// elements that matter. The name serves as the test's suffix as well as its printed form.
struct record {
  const char* name;
  unsigned width, count, offset;
  bool is_signed;
  std::vector<std::pair<unsigned, unsigned char>> bytes;  // (index, value)
  std::vector<std::pair<unsigned, double>> values;        // (element, value); others +0.0
};

// Numbers the bytes from index 0: seq({0x01, 0x80}) gives {0, 0x01}, {1, 0x80}. A list shorter
// than the record leaves the remaining bytes zero.
std::vector<std::pair<unsigned, unsigned char>> seq(std::initializer_list<unsigned> v) {
  std::vector<std::pair<unsigned, unsigned char>> out;
  unsigned i = 0;
  for (unsigned b : v) out.emplace_back(i++, static_cast<unsigned char>(b));
  return out;
}
// The same numbering for elements: vals({1, 1}) in a row of count 8 sets elements 0 and 1 and
// leaves 2 to 7 expected as +0.0.
std::vector<std::pair<unsigned, double>> vals(std::initializer_list<double> v) {
  std::vector<std::pair<unsigned, double>> out;
  unsigned i = 0;
  for (double d : v) out.emplace_back(i++, d);
  return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of record.
void PrintTo(const record& r, std::ostream* os) { *os << r.name; }

class Examples : public testing::TestWithParam<record> {};

// Looks the routine up once and runs it on the same bytes in two places, so that a read past
// either end of the record meets an inaccessible page.
TEST_P(Examples, DecodesToTheKnownValues) {
  const record& r = GetParam();
  const vt::shape s{r.width, r.count, r.offset, r.is_signed};
  const std::size_t size = vt::packed_size(s);
  // The 64 spare bytes keep the two placements apart: tail(size) lies at least 64 bytes above
  // head().
  vt::guarded memory(size + 64);
  // find_unpack fills in the word that belongs to the routine it returns; the two must be passed
  // on together.
  unpack_param word = 0;
  const unpack_fn f = vt::lib().find_unpack(r.count, r.width, r.is_signed, r.offset, &word);
  ASSERT_NE(f, nullptr);
  std::vector<double> want(r.count, 0.0);
  for (auto [i, v] : r.values) want[i] = v;
  // The record ends at the last readable byte, then begins at the first.
  for (unsigned char* src : {memory.tail(size), memory.head()}) {
    std::memset(src, 0, size);
    for (auto [i, b] : r.bytes) {
      // Stops a row whose index lies outside the record before the store: at the tail it would hit
      // the guard page, and at the head it would set a byte that is not part of the record.
      ASSERT_LT(i, size);
      src[i] = b;
    }
    // The extra element catches a store past the end. The 7.0 in the others exposes an element
    // that was never written, unless 7 is its expected value.
    std::vector<double> out(r.count + 1, 7.0);
    f(src, out.data(), word);
    for (unsigned i = 0; i < r.count; ++i) {
      // Comparing bits tells -0.0 from +0.0, which == on doubles would not. EXPECT lets the loop
      // go on and report every wrong element.
      EXPECT_EQ(vt::bits_of(out[i]), vt::bits_of(want[i])) << "element " << i << ": " << out[i];
    }
    EXPECT_EQ(out[r.count], 7.0);
  }
}

// The result becomes part of the test's name, so row names must be unique within a suite and hold
// only letters, digits and underscores.
std::string name_of(const testing::TestParamInfo<record>& info) { return info.param.name; }

// Fields of 1 to 7 bits, counted from the top bit of byte 0. In u5_x8_at3, 0x12 is 00010010;
// skipping three bits leaves 10010 = 18, and the signed row reads the same bits as 18 - 32 = -14.
// The u2_x1_at7 rows use complementary bytes: 01 80 sets just the field's two bits, FE 7F sets all
// but those, so bits leaking in from neighbours would show. In s7_x1_at1_80 the only set bit lies
// before the field, which must stay 0.
INSTANTIATE_TEST_SUITE_P(
    Narrow, Examples,
    testing::Values(record{"u1_x8_at0_A5", 1, 8, 0, false, seq({0xA5}),
                           vals({1, 0, 1, 0, 0, 1, 0, 1})},
                    record{"u1_x8_at7", 1, 8, 7, false, seq({0x01, 0x80}), vals({1, 1})},
                    record{"u2_x1_at7_01_80", 2, 1, 7, false, seq({0x01, 0x80}), vals({3})},
                    record{"u2_x1_at7_FE_7F", 2, 1, 7, false, seq({0xFE, 0x7F}), vals({0})},
                    record{"u5_x8_at3", 5, 8, 3, false, seq({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}),
                           vals({18, 6, 17, 11, 7, 17, 6, 21})},
                    record{"s5_x8_at3", 5, 8, 3, true, seq({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}),
                           vals({-14, 6, -15, 11, 7, -15, 6, -11})},
                    record{"s2_x1_at7_01_00", 2, 1, 7, true, seq({0x01, 0x00}), vals({-2})},
                    record{"s2_x1_at7_01_80", 2, 1, 7, true, seq({0x01, 0x80}), vals({-1})},
                    record{"s2_x1_at7_00_80", 2, 1, 7, true, seq({0x00, 0x80}), vals({1})},
                    record{"s4_x8_at0", 4, 8, 0, true, seq({0x7F, 0x80, 0x08, 0xF0}),
                           vals({7, -1, -8, 0, 0, -8, -1, 0})},
                    record{"s7_x8_at7", 7, 8, 7, true, seq({1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80}),
                           vals({-64, -64, -64, -64, -64, -64, -64, -64})},
                    record{"s7_x1_at1_C0", 7, 1, 1, true, seq({0xC0}), vals({-64})},
                    record{"s7_x1_at1_80", 7, 1, 1, true, seq({0x80}), vals({0})},
                    record{"s7_x1_at2_1F_C0", 7, 1, 2, true, seq({0x1F, 0xC0}), vals({63})}),
    name_of);

// At offset 4, AB CD EF yields BC = 188 and DE = 222, or -68 and -34 signed. The sparse rows test
// the last byte, where a field may own just a few bits: in u8_x25_at1, element 24 starts at bit 1
// + 24 * 8 = 193, takes seven zero bits from byte 24 and one set bit from byte 25, and gives 1.
// The other seven ones of byte 25 are padding and must not count.
INSTANTIATE_TEST_SUITE_P(
    Eight, Examples,
    testing::Values(
        record{"s8_x12_at0", 8, 12, 0, true,
               seq({0x80, 0x7F, 0xFF, 0x00, 0x01, 0xFE, 0x81, 0x40, 0xC0, 0x3F, 0x02, 0x90}),
               vals({-128, 127, -1, 0, 1, -2, -127, 64, -64, 63, 2, -112})},
        record{"u8_x2_at4", 8, 2, 4, false, seq({0xAB, 0xCD, 0xEF}), vals({188, 222})},
        record{"s8_x2_at4", 8, 2, 4, true, seq({0xAB, 0xCD, 0xEF}), vals({-68, -34})},
        record{"s8_x1_at7", 8, 1, 7, true, seq({0xFF, 0x01}), vals({-128})},
        record{"u8_x1_at7", 8, 1, 7, false, seq({0xFF, 0x01}), vals({128})},
        record{"s8_x1_at1", 8, 1, 1, true, seq({0x3F, 0x80}), vals({127})},
        record{"u8_x16_at4", 8, 16, 4, false,
               seq({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89,
                    0xAB, 0xCD, 0xEF, 0x0F}),
               vals({18, 52, 86, 120, 154, 188, 222, 240, 18, 52, 86, 120, 154, 188, 222, 240})},
        record{"s8_x16_at4", 8, 16, 4, true,
               seq({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89,
                    0xAB, 0xCD, 0xEF, 0x0F}),
               vals({18, 52, 86, 120, -102, -68, -34, -16, 18, 52, 86, 120, -102, -68, -34, -16})},
        record{"u8_x13_at3", 8, 13, 3, false,
               seq({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x0F, 0xED, 0xCB, 0xA9, 0x87,
                    0x65}),
               vals({145, 162, 179, 196, 213, 230, 247, 128, 127, 110, 93, 76, 59})},
        record{"u8_x24_at7", 8, 24, 7, false, {{0, 0x01}, {24, 0xFE}}, {{0, 128}, {23, 127}}},
        record{"s8_x24_at7", 8, 24, 7, true, {{0, 0x01}, {24, 0xFE}}, {{0, -128}, {23, 127}}},
        record{"u8_x25_at1", 8, 25, 1, false, {{25, 0xFF}}, {{24, 1}}},
        record{"u8_x31_at3", 8, 31, 3, false, {{31, 0xFF}}, {{30, 7}}},
        record{"u8_x37_at3", 8, 37, 3, false, seq({0x12, 0x34, 0x56, 0x78, 0x9A}),
               vals({145, 162, 179, 196, 208})},
        record{"s8_x37_at3", 8, 37, 3, true, seq({0x12, 0x34, 0x56, 0x78, 0x9A}),
               vals({-111, -94, -77, -60, -48})},
        record{"s8_x37_at0", 8, 37, 0, true, seq({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}),
               vals({18, 52, 86, 120, -102, -68, -34, -16})},
        record{"s8_x64_at7", 8, 64, 7, true, {{63, 0x01}, {64, 0xFE}}, {{63, -1}}}),
    name_of);

// A 16-bit field off a byte boundary spans three bytes: B1 3C F0 from bit 3 is 0x89E7 = 35303, or
// 35303 - 65536 = -30233 signed. In u16_x54_at6, byte 50 covers bits 400 to 407 and is shared:
// element 24 ends at bit 405 and gets six low ones, 63, while element 25 starts at bit 406 and
// gets two high ones, 0xC000 = 49152.
INSTANTIATE_TEST_SUITE_P(
    Sixteen, Examples,
    testing::Values(
        record{"u16_x1_at3", 16, 1, 3, false, seq({0xB1, 0x3C, 0xF0}), vals({35303})},
        record{"s16_x1_at3", 16, 1, 3, true, seq({0xB1, 0x3C, 0xF0}), vals({-30233})},
        record{"u16_x5_at0", 16, 5, 0, false, seq({0x80, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0, 1, 1, 0}),
               vals({32768, 32767, 65535, 1, 256})},
        record{"s16_x5_at0", 16, 5, 0, true, seq({0x80, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0, 1, 1, 0}),
               vals({-32768, 32767, -1, 1, 256})},
        record{"s16_x2_at4", 16, 2, 4, true, seq({0, 0, 0xAB, 0, 0}), vals({10, -20480})},
        record{"u16_x47_at0",
               16,
               47,
               0,
               false,
               {{78, 0x7F}, {79, 0xFF}, {80, 0x80}, {92, 0xAB}, {93, 0xCD}},
               {{39, 32767}, {40, 32768}, {46, 43981}}},
        record{"s16_x47_at0",
               16,
               47,
               0,
               true,
               {{78, 0x7F}, {79, 0xFF}, {80, 0x80}, {92, 0xAB}, {93, 0xCD}},
               {{39, 32767}, {40, -32768}, {46, -21555}}},
        record{"s16_x50_at0",
               16,
               50,
               0,
               true,
               {{18, 0x80}, {19, 0x01}, {20, 0x7F}, {21, 0xFE}, {98, 0xFF}, {99, 0xFF}},
               {{9, -32767}, {10, 32766}, {49, -1}}},
        record{"u16_x52_at0",
               16,
               52,
               0,
               false,
               {{24, 0x12}, {25, 0x34}, {26, 0xFE}, {27, 0xDC}},
               {{12, 4660}, {13, 65244}}},
        record{"s16_x52_at0",
               16,
               52,
               0,
               true,
               {{24, 0x12}, {25, 0x34}, {26, 0xFE}, {27, 0xDC}},
               {{12, 4660}, {13, -292}}},
        record{"s16_x54_at7", 16, 54, 7, true, {{106, 0x01}}, {{53, -32768}}},
        record{"u16_x54_at6", 16, 54, 6, false, {{50, 0xFF}}, {{24, 63}, {25, 49152}}}),
    name_of);

// Fields of 10 to 32 bits; off a byte boundary a 32-bit one spans five bytes, as in u32_x1_at3. In
// u12_x42_at2, element 41 starts at bit 2 + 41 * 12 = 494: the last two bits of 0x12, all of 0x34
// and the first two bits of 0x56 make 0x8D1 = 2257, or 2257 - 4096 = -1839 signed. The rows of 42
// twelve-bit, 36 fourteen-bit and 32 thirty-two-bit fields sit at the count_limit of their widths.
INSTANTIATE_TEST_SUITE_P(
    Wide, Examples,
    testing::Values(
        record{"u24_x1_at4", 24, 1, 4, false, seq({0xAB, 0xCD, 0xEF, 0x12}), vals({12377841})},
        record{"s24_x1_at4", 24, 1, 4, true, seq({0xAB, 0xCD, 0xEF, 0x12}), vals({-4399375})},
        record{"s24_x2_at3", 24, 2, 3, true, seq({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}),
               vals({-7232845, -3877402})},
        record{"s24_x34_at7", 24, 34, 7, true, {{99, 0x01}}, {{33, -8388608}}},
        record{"u32_x1_at0", 32, 1, 0, false, seq({0x80, 0, 0, 0}), vals({2147483648.0})},
        record{"s32_x1_at0", 32, 1, 0, true, seq({0x80, 0, 0, 0}), vals({-2147483648.0})},
        record{"u32_x1_at3", 32, 1, 3, false, seq({0x1F, 0xFF, 0xFF, 0xFF, 0xE0}),
               vals({4294967295.0})},
        record{"s32_x32_at2",
               32,
               32,
               2,
               true,
               {{0, 0x20}, {128, 0xC0}},
               {{0, -2147483648.0}, {31, 3}}},
        record{"u32_x32_at7", 32, 32, 7, false, {{124, 0x01}}, {{31, 2147483648.0}}},
        record{"u10_x4_at0", 10, 4, 0, false, seq({0xA7, 0xC4, 0xE9, 0x5B, 0x3D}),
               vals({671, 78, 598, 829})},
        record{"s10_x4_at0", 10, 4, 0, true, seq({0xA7, 0xC4, 0xE9, 0x5B, 0x3D}),
               vals({-353, 78, -426, -195})},
        record{"s10_x5_at7", 10, 5, 7, true, seq({0xA7, 0xC4, 0xE9, 0x5B, 0x3D, 0x81, 0xF6, 0x0E}),
               vals({-119, -182, -153, -320, -20})},
        record{"u12_x42_at2",
               12,
               42,
               2,
               false,
               {{61, 0x12}, {62, 0x34}, {63, 0x56}},
               {{40, 4}, {41, 2257}}},
        record{"s12_x42_at2",
               12,
               42,
               2,
               true,
               {{61, 0x12}, {62, 0x34}, {63, 0x56}},
               {{40, 4}, {41, -1839}}},
        record{"s14_x10_at1", 14, 10, 1, true,
               seq({0xC0, 0x01, 0xFF, 0xF8, 0x00, 0x0F, 0xFF, 0x80, 0x03, 0xFF, 0xF2, 0x46, 0x96,
                    0xE5, 0x80, 0xC9, 0xFC, 0xE5}),
               vals({-8192, -1, 0, 8191, 1, -2, 4660, -4661, 100, -100})},
        record{"u14_x10_at1", 14, 10, 1, false,
               seq({0xC0, 0x01, 0xFF, 0xF8, 0x00, 0x0F, 0xFF, 0x80, 0x03, 0xFF, 0xF2, 0x46, 0x96,
                    0xE5, 0x80, 0xC9, 0xFC, 0xE5}),
               vals({8192, 16383, 0, 8191, 1, 16382, 4660, 11723, 100, 16284})},
        record{"s14_x36_at7", 14, 36, 7, true, {{62, 0x7F}, {63, 0xFF}}, {{35, -1}}}),
    name_of);

}  // namespace

namespace {

// Unlike record, this row carries its shape only inside the routine name. values needs an entry
// for each element the name counts, since the test indexes it by element.
struct named_record {
  const char* routine;  // u18_x4_at0
  const char* bytes;    // "01 23 ..."
  std::vector<double> values;
};

// The macro lets the included rows write nan for an element the test is to skip. It is removed
// straight afterwards so that it cannot rewrite a later use of the name nan.
const named_record wide_records[] = {
#define nan NAN
#include "wide_records.inc"
#undef nan
};

// Rebuilds shape and bytes from each row's text, then decodes at both ends of guarded memory as
// the parameterised test does. A fatal assertion ends the whole test, so later rows do not run.
TEST(Examples, RecordsOfNineToThirtyOneBitFields) {
  for (const named_record& r : wide_records) {
    char sign = 0;
    unsigned w = 0, n = 0, b = 0;
    // u18_x4_at0 parses to sign u, width 18, count 4 and offset 0. A result below 4 means the name
    // does not follow this pattern.
    ASSERT_EQ(std::sscanf(r.routine, "%c%u_x%u_at%u", &sign, &w, &n, &b), 4) << r.routine;
    const vt::shape s{w, n, b, sign == 's'};
    std::vector<unsigned char> bytes;
    for (const char* p = r.bytes; *p;) {
      unsigned v = 0;
      int used = 0;
      // Reads up to two hex digits; %n stores the characters consumed but is not counted in the
      // result, hence the comparison with 1. Text that is not hex ends the loop, and the size
      // check below then reports the short record.
      if (std::sscanf(p, "%2x%n", &v, &used) != 1) break;
      bytes.push_back(static_cast<unsigned char>(v));
      p += used;
      while (*p == ' ') ++p;
    }
    // For u18_x4_at0 the size is (0 + 4 * 18 + 7) / 8 = 9 bytes. The later copies use
    // bytes.size(), so this check ensures they fill the record exactly.
    ASSERT_EQ(bytes.size(), vt::packed_size(s)) << r.routine;
    vt::guarded memory(bytes.size() + 64);
    unpack_param word = 0;
    const unpack_fn f = vt::lib().find_unpack(n, w, s.is_signed, b, &word);
    ASSERT_NE(f, nullptr) << r.routine;
    for (unsigned char* src : {memory.tail(bytes.size()), memory.head()}) {
      std::memcpy(src, bytes.data(), bytes.size());
      std::vector<double> out(n);
      f(src, out.data(), word);
      for (unsigned i = 0; i < n; ++i) {
        // NaN marks an element with no stated value; its result is not compared.
        if (std::isnan(r.values[i])) continue;
        EXPECT_EQ(vt::bits_of(out[i]), vt::bits_of(r.values[i]))
            << r.routine << " on " << r.bytes << " element " << i << ": " << out[i];
      }
    }
  }
}

}  // namespace
