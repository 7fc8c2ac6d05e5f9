// One record through one routine, compared bit for bit with the reference
// decoder: the record ends at the last readable byte of memory or begins at
// the first, and the destination has canaries on both sides.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "guarded.hpp"
#include "reference.hpp"
#include "velkrona.h"

namespace vt {

inline constexpr unsigned char canary = 0xCD;

enum class fill { random, ones, zeros };

// Where the record lies: its last byte the last readable one, or its first
// byte the first.
enum class at { tail, head };

inline void fill_record(unsigned char* p, std::size_t n, fill f, std::mt19937& rng) {
  for (std::size_t i = 0; i < n; ++i) {
    p[i] = f == fill::ones ? 0xFF : f == fill::zeros ? 0x00 : static_cast<unsigned char>(rng());
  }
}

// Decodes one record with `f` and compares it bit for bit with the reference.
// `misalign` shifts the destination off 8-byte alignment.
inline void check(unpack_fn f, const shape& s, unpack_param word, const vt::guarded& source,
                  at where, fill how, unsigned misalign, std::mt19937& rng) {
  const std::size_t size = vt::packed_size(s);
  unsigned char* src = where == at::tail ? source.tail(size) : source.head();
  fill_record(src, size, how, rng);
  const std::vector<double> want = vt::decode(src, s);

  std::vector<unsigned char> out(8 * std::size_t{s.count} + 32 + misalign, canary);
  unsigned char* dst = out.data() + 16 + misalign;
  f(src, reinterpret_cast<double*>(dst), word);

  for (unsigned i = 0; i < s.count; ++i) {
    double got;
    std::memcpy(&got, dst + 8 * std::size_t{i}, 8);
    if (vt::bits_of(got) != vt::bits_of(want[i])) {
      ADD_FAILURE() << vt::name_of(s) << (where == at::tail ? "" : " at head") << " element " << i
                    << ": got " << got << " want " << want[i];
      return;
    }
  }
  for (std::size_t k = 0; k < 16 + misalign; ++k) {
    ASSERT_EQ(out[k], canary) << vt::name_of(s) << " wrote before element 0";
  }
  for (std::size_t k = 16 + misalign + 8 * std::size_t{s.count}; k < out.size(); ++k) {
    ASSERT_EQ(out[k], canary) << vt::name_of(s) << " wrote past element " << s.count - 1;
  }
}

}  // namespace vt
