// What every benchmark here shares: random records, and decoders timed in
// turn on them, each decoding them one after another from a buffer of many
// in blocks of calls.
#pragma once

#include <benchmark/benchmark.h>
#include <x86intrin.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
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

constexpr std::size_t page = 4096;
constexpr std::size_t page_up(std::size_t n) { return (n + page - 1) / page * page; }

struct release_pages {
  void operator()(unsigned char* p) const { std::free(p); }
};
using pages = std::unique_ptr<unsigned char, release_pages>;

// `size` bytes, rounded up to whole pages, from the start of a page, so that
// they lie alike in every run; the first `filled` hold random_bytes(filled).
inline pages random_pages(std::size_t size, std::size_t filled) {
  pages block(static_cast<unsigned char*>(std::aligned_alloc(page, page_up(size))));
  const std::vector<unsigned char> bytes = random_bytes(filled);
  std::memcpy(block.get(), bytes.data(), filled);
  return block;
}

// The records a benchmark decodes and the destinations it decodes them
// into. Where a destination lies against the record moves a routine's time
// by up to half again, and not alike for every routine (a load whose
// address matches, in its low 12 bits, that of a store just before it, waits
// for the store), and buffers from the allocator lie elsewhere from one run
// or repetition to the next. So records and destinations share one
// page-aligned block, the destinations a whole number of pages after the
// records, and the destination moves on by 520 bytes from one record to the
// next, over eight places that span a page: a figure is the mean over these
// placements, the same in every run.
class layout {
 public:
  static constexpr std::size_t records = 64, places = 8, step = 520;
  explicit layout(const shape& s)
      : size_(vt::packed_size(s)),
        // Padding after the last record, for decoders that read whole words.
        dst_offset_(page_up(size_ * records + 16)),
        block_(random_pages(dst_offset_ + 8 * (std::size_t(s.count) + 1) + places * step,
                            size_ * records + 16)) {}
  const unsigned char* record(std::size_t r) const { return block_.get() + r * size_; }
  double* destination(std::size_t r) {
    return reinterpret_cast<double*>(block_.get() + dst_offset_ + r % places * step);
  }

 private:
  std::size_t size_, dst_offset_;
  pages block_;
};

// Several decoders timed in turn, each on records of its shape (see `add`),
// decoded one after another, as a caller streaming through a file would: in
// every iteration a block of calls of each, the order turning by one from
// one iteration to the next, each block timed by the time-stamp counter. A
// block makes at least 8,192 values, a few microseconds' work (some hundreds
// for the longest records), long enough that the decoder warms up within it
// and short enough that the blocks of one iteration see the same state of
// the machine, however the other work on it comes and goes; the median of
// their ratios leaves out the iterations that a change of state cut through.
// Decoders timed in separate benchmarks meet other states: on a shared
// machine, or a virtual one, the same benchmark can take twice as long in
// one repetition as in the next.
//   vb::in_turn turns(state);
//   turns.add("fixed", s, [&](const unsigned char* record, double* destination) { ... });
//   turns.add("generic", s, ...);
//   turns.run();
// run() sets, for each decoder, the counter <name>_ns, its fastest block in
// ns per value, and for each after the first <first>/<name>, the median over
// the iterations of the first's time per value over that decoder's.
class in_turn {
 public:
  explicit in_turn(benchmark::State& state) : state_(state) {}

  template <typename Decode>
  void add(std::string name, const shape& s, Decode decode) {
    // Decoders of one shape decode the same records into the same
    // destinations, so that the blocks of an iteration share one set of data
    // in the caches rather than evict each other's.
    std::shared_ptr<layout>& data = layouts_[vt::name_of(s)];
    if (!data) data = std::make_shared<layout>(s);
    lane l(std::move(name), data);
    // At least 8,192 values; where that takes several rounds of the
    // destination's places, whole rounds. A block of fewer calls than there
    // are places (the longest records) meets the next places in the next
    // iterations, as the other decoders of that shape do.
    l.calls = (8192 + s.count - 1) / s.count;
    if (l.calls >= layout::places)
      l.calls = (l.calls + layout::places - 1) / layout::places * layout::places;
    l.values = l.calls * s.count;
    // The block is one call through std::function; the decoder is inlined in
    // its loop.
    l.block = [decode](lane& me) mutable {
      for (std::size_t c = 0; c < me.calls; ++c) {
        decode(me.data->record(me.r), me.data->destination(me.r));
        benchmark::ClobberMemory();
        me.r = me.r + 1 == layout::records ? 0 : me.r + 1;
      }
    };
    lanes_.push_back(std::move(l));
  }

  void run() {
    const std::size_t n = lanes_.size();
    std::vector<std::vector<double>> ratios(n);
    std::vector<uint64_t> fastest(n, UINT64_MAX), ticks(n);
    std::size_t first = 0;
    const auto start = std::chrono::steady_clock::now();
    const uint64_t start_ticks = __rdtsc();
    for (auto _ : state_) {
      for (std::size_t i = 0; i < n; ++i) {
        lane& l = lanes_[(first + i) % n];
        const uint64_t t0 = __rdtsc();
        l.block(l);
        ticks[(first + i) % n] = __rdtsc() - t0;
      }
      const double base = double(ticks[0]) / double(lanes_[0].values);
      for (std::size_t k = 0; k < n; ++k) {
        fastest[k] = std::min(fastest[k], ticks[k]);
        if (k > 0) ratios[k].push_back(base / (double(ticks[k]) / double(lanes_[k].values)));
      }
      first = first + 1 == n ? 0 : first + 1;
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    const double ns_per_tick = elapsed.count() / double(__rdtsc() - start_ticks);
    for (std::size_t k = 0; k < n; ++k) {
      state_.counters[lanes_[k].name + "_ns"] =
          double(fastest[k]) * ns_per_tick / double(lanes_[k].values);
      if (k == 0 || ratios[k].empty()) continue;
      std::vector<double>& r = ratios[k];
      std::nth_element(r.begin(), r.begin() + r.size() / 2, r.end());
      state_.counters[lanes_[0].name + "/" + lanes_[k].name] = r[r.size() / 2];
    }
  }

 private:
  struct lane {
    lane(std::string n, std::shared_ptr<layout> d) : name(std::move(n)), data(std::move(d)) {}
    std::string name;
    std::shared_ptr<layout> data;
    std::size_t calls = 0, values = 0, r = 0;
    std::function<void(lane&)> block;
  };
  benchmark::State& state_;
  std::map<std::string, std::shared_ptr<layout>> layouts_;
  std::vector<lane> lanes_;
};

}  // namespace vb
