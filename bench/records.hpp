// What every benchmark here shares: random records, and decoding them one
// after another from a buffer of many, counted in values per second.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

#include "support/shapes.hpp"

namespace vb {

using vt::shape;

inline std::vector<unsigned char> random_bytes(std::size_t n) {
  std::mt19937 rng(42);
  std::vector<unsigned char> v(n);
  for (auto& b : v) b = static_cast<unsigned char>(rng());
  return v;
}

inline void set_counters(benchmark::State& state, const shape& s) {
  state.SetItemsProcessed(state.iterations() * s.count);  // values per second
}

// Decodes records one after another from a buffer of many, as a caller
// streaming through a file would; `decode(record, destination)` is the
// decoder under test.
template <typename Decode>
void run_records(benchmark::State& state, const shape& s, Decode decode) {
  constexpr std::size_t records = 64;
  const std::size_t size = vt::packed_size(s);
  // Padding after the last record, for decoders that read whole words.
  const std::vector<unsigned char> src = random_bytes(size * records + 16);
  std::vector<double> dst(std::size_t(s.count) + 1);
  std::size_t r = 0;
  for (auto _ : state) {
    decode(src.data() + r * size, dst.data());
    benchmark::ClobberMemory();
    r = r + 1 == records ? 0 : r + 1;
  }
  set_counters(state, s);
}

}  // namespace vb
