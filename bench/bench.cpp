// Velkrona's routines beside the generic routine on the same shape, a plain
// bit reader as a caller would write it, (for the 8-bit family) the same
// routine forced onto its scalar path, and for the typical widths a peer
// decoder (ecCodes' bit-packed-to-double decoder, where installed) and the
// floor: converting already unpacked 32-bit integers to doubles; and at every
// width's count limit the routine and the generic routine. Each benchmark
// times the decoders of one shape in turn (vb::in_turn), so the ratios
// between them are what to read:
//   bench/ratios.py < build/bench/long-1.json
#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "records.hpp"
#include "support/shapes.hpp"
#include "velkrona.h"

namespace {

using vb::random_bytes;
using vt::shape;

// A routine and its parameter word as a decoder: decode(record, destination).
auto decoder(unpack_fn f, unpack_param word) {
  return [f, word](const unsigned char* src, double* dst) { f(src, dst, word); };
}

// The routine find_unpack gives for the shape.
auto fixed_decoder(const shape& s) {
  unpack_param word = 0;
  const unpack_fn f = find_unpack(s.count, s.width, s.is_signed, s.offset, &word);
  return decoder(f, word);
}

// The generic routine of the shape's width and signedness, given the
// parameter word of the shape.
auto generic_decoder(const shape& s) {
  unpack_param word = 0;
  const unpack_fn f = find_unpack(65535, s.width, s.is_signed, s.offset, &word);
  return decoder(f, vt::param_word(s));
}

// The 8-bit routines with an overlap test take their scalar path when the
// destination starts on the last source byte. This decoder owns such a pair,
// the record at the start of a page of its own so that it lies alike in every
// run, and ignores the record and destination it is given: after the first
// call the record's last byte holds that of the first value.
auto scalar_decoder(const shape& s) {
  unpack_param word = 0;
  const unpack_fn f = find_unpack(s.count, s.width, s.is_signed, s.offset, &word);
  const std::size_t size = vt::packed_size(s);
  const std::shared_ptr<unsigned char> arena =
      vb::random_pages(size + 8 * std::size_t(s.count), size);
  return [f, word, size, arena](const unsigned char*, double*) {
    f(arena.get(), reinterpret_cast<double*>(arena.get() + size - 1), word);
  };
}

// What a caller writes without a library: a 64-bit bit buffer refilled a
// byte at a time.
void bit_reader(const unsigned char* src, double* dst, const shape& s) {
  uint64_t acc = src[0] & (0xFFu >> s.offset);
  unsigned have = 8 - s.offset;
  const unsigned char* p = src + 1;
  const unsigned w = s.width;
  for (unsigned i = 0; i < s.count; ++i) {
    while (have < w) {
      acc = (acc << 8) | *p++;
      have += 8;
    }
    have -= w;
    uint64_t v = (acc >> have) & ((uint64_t{1} << w) - 1);
    acc &= (uint64_t{1} << have) - 1;
    if (s.is_signed && (v >> (w - 1))) v -= uint64_t{1} << w;
    dst[i] = s.is_signed ? double(int64_t(v)) : double(v);
  }
}

// The plain bit reader as a decoder.
auto plain_decoder(const shape& s) {
  return [s](const unsigned char* src, double* dst) { bit_reader(src, dst, s); };
}

#if defined(VELKRONA_BENCH_PEER)
// ecCodes exports this decoder but declares it in no installed header. With
// reference value 0 and unit scale factors it yields the raw field values.
extern "C" int grib_decode_double_array(const unsigned char* p, long* bitp, long bits_per_value,
                                        double reference_value, double s, double d,
                                        std::size_t n_vals, double* val);

// The peer's decoder for the shape: decode(record, destination).
auto peer_decoder(const shape& s) {
  return [s](const unsigned char* src, double* dst) {
    long bitp = s.offset;
    grib_decode_double_array(src, &bitp, s.width, 0.0, 1.0, 1.0, std::size_t(s.count), dst);
  };
}

// Whether the peer gives Velkrona's values on a record of the shape.
bool peer_agrees(const shape& s) {
  const std::vector<unsigned char> src = random_bytes(vt::packed_size(s) + 16);
  std::vector<double> theirs(std::size_t(s.count)), ours(std::size_t(s.count));
  fixed_decoder(s)(src.data(), ours.data());
  peer_decoder(s)(src.data(), theirs.data());
  return std::memcmp(theirs.data(), ours.data(), 8 * std::size_t(s.count)) == 0;
}
#endif

// The least any decoder of the record must do: convert its values, already
// unpacked to 32-bit integers, to doubles and store them. A decoder that
// ignores the record it is given.
class floor_decoder {
 public:
  explicit floor_decoder(const shape& s) : ints_(std::make_shared<std::vector<int32_t>>(s.count + 4)) {
    std::mt19937 rng(1);
    for (auto& v : *ints_) v = int32_t(rng() >> 8);
  }
  void operator()(const unsigned char*, double* dst) const {
    const int32_t* const ints = ints_->data();
    const unsigned count = unsigned(ints_->size() - 4);
    unsigned i = 0;
    for (; i + 4 <= count; i += 4) {
      __m128i v;
      std::memcpy(&v, ints + i, 16);
      _mm_storeu_pd(dst + i, _mm_cvtepi32_pd(v));
      _mm_storeu_pd(dst + i + 2, _mm_cvtepi32_pd(_mm_shuffle_epi32(v, 0xEE)));
    }
    for (; i < count; ++i) dst[i] = double(ints[i]);
  }

 private:
  std::shared_ptr<std::vector<int32_t>> ints_;
};

template <typename... Args>
void add(const char* kind, void (*f)(benchmark::State&, shape, Args...), const shape& s,
         Args... args) {
  benchmark::RegisterBenchmark((std::string(kind) + "/" + vt::name_of(s)).c_str(), f, s, args...);
}

// The routine made for the shape and the generic routine on the same shape,
// as the decoders "fixed" and "generic" of `turns`, in that order.
void add_fixed_and_generic(vb::in_turn& turns, const shape& s) {
  turns.add("fixed", s, fixed_decoder(s));
  turns.add("generic", s, generic_decoder(s));
}

// The two timed in turn (vb::in_turn): counters fixed_ns and generic_ns, ns
// per value, and fixed/generic, the median ratio of their times.
void fixed_beside_generic(benchmark::State& state, shape s) {
  vb::in_turn turns(state);
  add_fixed_and_generic(turns, s);
  turns.run();
}

// The routine made for the shape beside the generic routine and the plain
// bit reader, and where asked its scalar path, all timed in turn: counters
// <kind>_ns (ns per value) and fixed/<kind>.
void fixed_beside_others(benchmark::State& state, shape s, bool with_scalar) {
  vb::in_turn turns(state);
  add_fixed_and_generic(turns, s);
  turns.add("plain", s, plain_decoder(s));
  if (with_scalar) turns.add("scalar", s, scalar_decoder(s));
  turns.run();
}

// Kind fixed: the routine made for the shape beside the others.
void add_family(const shape& s, bool with_scalar = false) {
  add("fixed", fixed_beside_others, s, with_scalar);
}

// The generic routine beside the plain bit reader, timed in turn: counters
// generic_ns, plain_ns and generic/plain.
void generic_beside_plain(benchmark::State& state, shape s) {
  vb::in_turn turns(state);
  turns.add("generic", s, generic_decoder(s));
  turns.add("plain", s, plain_decoder(s));
  turns.run();
}

// The peer, where it decodes the shape: unsigned fields only, and where the
// width is a multiple of 8 it ignores the start bit, so it is timed at bit
// offset 0 there. Its values are checked against Velkrona's first.
bool add_peer(benchmark::State& state, vb::in_turn& turns, const shape& s) {
#if defined(VELKRONA_BENCH_PEER)
  if (s.is_signed || s.width < 8 || s.width > 32) return true;
  const shape at = s.width % 8 == 0 ? shape{s.width, s.count, 0, false} : s;
  if (!peer_agrees(at)) {
    state.SkipWithError("the peer's values differ from Velkrona's");
    return false;
  }
  turns.add("peer", at, peer_decoder(at));
#else
  (void)state, (void)turns, (void)s;
#endif
  return true;
}

// The report's shapes: the routine made for the shape beside its generic
// routine, the plain bit reader, the peer and the floor, all timed in turn:
// counters <kind>_ns (ns per value) and fixed/<kind>.
void report(benchmark::State& state, shape s) {
  vb::in_turn turns(state);
  add_fixed_and_generic(turns, s);
  turns.add("plain", s, plain_decoder(s));
  turns.add("floor", s, floor_decoder(s));
  if (add_peer(state, turns, s)) turns.run();
}

// Long arrays: the generic routine beside the plain bit reader, the peer and
// the routine made for the width at its count limit (on its own records),
// all timed in turn: counters <kind>_ns (ns per value) and generic/<kind>.
void long_array(benchmark::State& state, shape s) {
  vb::in_turn turns(state);
  turns.add("generic", s, generic_decoder(s));
  turns.add("plain", s, plain_decoder(s));
  if (s.width <= 32) {
    const shape at_limit{s.width, vt::count_limit(s.width), s.offset, s.is_signed};
    turns.add("fixed", at_limit, fixed_decoder(at_limit));
  }
  if (add_peer(state, turns, s)) turns.run();
}

void readers(benchmark::State& state) {
  const std::vector<unsigned char> src = random_bytes(4096);
  const unpack_id_fn id = find_unpack_id(std::int32_t(state.range(0)), 5);
  const unwrap_fn unwrap = find_unwrap(std::int32_t(state.range(1)), 3);
  std::size_t r = 0;
  uint64_t counter = 0, sum = 0;
  for (auto _ : state) {
    sum += id(src.data() + r);
    counter = unwrap(src.data() + r + 1, counter);
    benchmark::DoNotOptimize(counter);
    benchmark::DoNotOptimize(sum);
    r = (r + 5) & 2047;
  }
}

void register_all() {
  // The generic routines at many sizes, beside the plain bit reader. Kind
  // generic; bench/ratios.py reads its counters.
  for (unsigned w : {3, 12, 24, 32, 48}) {
    for (unsigned n : {8, 32, 64, 1000, 65535})
      add("generic", generic_beside_plain, {w, n, 3, true});
  }
  // From here to the report, the routines made for one shape beside the
  // generic routine and the plain bit reader. Kind fixed; bench/ratios.py
  // reads its counters. Narrow fields: 8 values at an odd offset.
  for (unsigned w : {1, 3, 5, 7}) add_family({w, 8, 5, w != 1});
  // The 8-bit family, with its scalar path.
  for (unsigned n : {16, 36, 64}) {
    for (unsigned b : {0, 3}) {
      for (bool sign : {false, true}) add_family({8, n, b, sign}, !(b == 0 && !sign));
    }
  }
  // Short loops: vector passes and 16-bit blocks of two passes, and the
  // loops of the last two or three 8-bit fields.
  for (const shape& s : {shape{8, 14, 1, false}, shape{8, 15, 5, true}, shape{8, 20, 0, true},
                         shape{8, 39, 7, false}, shape{16, 31, 0, true}, shape{16, 34, 0, false},
                         shape{16, 41, 0, true}, shape{16, 46, 0, true}}) {
    add_family(s, s.width == 8);
  }
  // Every other width at its count limit and at 8 values, offset 0 and odd.
  for (unsigned w = 9; w <= 32; ++w) {
    if (w == 16) {
      for (unsigned n : {16, 32, 64}) {
        for (unsigned b : {0, 5}) {
          for (bool sign : {false, true}) add_family({16, n, b, sign});
        }
      }
      continue;
    }
    for (unsigned n : {8u, vt::count_limit(w)}) {
      if (n == 8 && vt::count_limit(w) == 8 && w % 2) {
        add_family({w, n, 0, true});
        add_family({w, n, 5, false});
        break;
      }
      for (unsigned b : {0, 5}) add_family({w, n, b, true});
    }
  }
  // The report: typical widths at 8 values and at the count limit, beside the
  // plain bit reader, the peer and the floor. Kind report; bench/chart.py and
  // bench/ratios.py read its counters.
  for (unsigned w : {8, 10, 12, 14, 16, 18, 20, 24, 28, 32}) {
    for (unsigned n : {8u, vt::count_limit(w)}) {
      for (unsigned b : {0, 3}) {
        for (bool sign : {false, true}) add("report", report, {w, n, b, sign});
      }
    }
  }
  // Long arrays: the generic routine beside the plain bit reader at every
  // width, the peer (unsigned, widths 8 to 32) and the routine of the same
  // width at its count limit. Kind long; bench/ratios.py reads its counters.
  for (unsigned w = 1; w <= 57; ++w) {
    for (unsigned b : {0, 3}) {
      for (bool sign : {false, true}) {
        if (w == 1 && sign) continue;
        for (unsigned n : {1000, 65535}) add("long", long_array, {w, n, b, sign});
      }
    }
  }
  // Every width from 0 to 32 at its count limit, at every bit offset, both
  // signednesses: the routine made for the shape and the generic routine on
  // the same shape. Kind limit; bench/ratios.py reads its counters.
  for (unsigned w = 0; w <= 32; ++w) {
    for (unsigned b = 0; b < 8; ++b) {
      for (bool sign : {false, true}) {
        if (w == 1 && sign) continue;  // no routine: the lookup returns null
        add("limit", fixed_beside_generic, {w, vt::count_limit(w), b, sign});
      }
    }
  }
  benchmark::RegisterBenchmark("readers/id5_unwrap20", readers)->Args({5, 20});
  benchmark::RegisterBenchmark("readers/id8_unwrap32", readers)->Args({8, 32});
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
