// What every benchmark here shares: random records, and decoding them one
// after another from a buffer of many, counted in values per second or
// timed in blocks of calls.
#pragma once

#include <benchmark/benchmark.h>
#include <x86intrin.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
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

// What `in_turn` measures: each decoder's fastest block, in ns per call, and
// the median over the iterations of the second decoder's block time over
// the first's.
struct turns {
  double ns[2];
  double ratio;
};

// Decodes records one after another as run_records does, with two decoders
// in turn: in every iteration a block of calls of each, the first of them
// taking turns, each block timed by the time-stamp counter. A block makes at
// least 2,048 values, a few microseconds' work (tens for the longest
// records), so the two blocks of an iteration see the same state of the
// machine, however the other work on it comes and goes; the median of their
// ratio leaves out the iterations that a change of state cut through.
// `decode(k, record, destination)` calls decoder k (0 or 1).
template <typename Decode>
turns in_turn(benchmark::State& state, const shape& s, Decode decode) {
  constexpr std::size_t records = 64;
  const std::size_t size = vt::packed_size(s);
  const std::size_t calls = std::max<std::size_t>(1, 2048 / s.count);
  const std::vector<unsigned char> src = random_bytes(size * records + 16);
  std::vector<double> dst(std::size_t(s.count) + 1);
  std::vector<double> ratios;
  uint64_t fastest[2] = {UINT64_MAX, UINT64_MAX};
  std::size_t r = 0, first = 0;
  const auto start = std::chrono::steady_clock::now();
  const uint64_t start_ticks = __rdtsc();
  for (auto _ : state) {
    uint64_t ticks[2];
    for (std::size_t i = 0; i < 2; ++i) {
      const std::size_t k = (first + i) % 2;
      const uint64_t t0 = __rdtsc();
      for (std::size_t c = 0; c < calls; ++c) {
        decode(k, src.data() + r * size, dst.data());
        benchmark::ClobberMemory();
        r = r + 1 == records ? 0 : r + 1;
      }
      ticks[k] = __rdtsc() - t0;
      fastest[k] = std::min(fastest[k], ticks[k]);
    }
    ratios.push_back(double(ticks[1]) / double(ticks[0]));
    first ^= 1;
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  const double ns_per_call = elapsed.count() / double(__rdtsc() - start_ticks) / double(calls);
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  return {{double(fastest[0]) * ns_per_call, double(fastest[1]) * ns_per_call},
          ratios.empty() ? 0.0 : ratios[ratios.size() / 2]};
}

}  // namespace vb
