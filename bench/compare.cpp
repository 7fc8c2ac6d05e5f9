// Two builds of the library side by side in one process: the generic
// routines of each, on the long-array shapes and on the shortest requests
// each width sends to them (one past the width's count limit, or one value
// for widths above 32). Run as
//   velkrona_compare BEFORE.so AFTER.so [benchmark flags] --benchmark_format=json > out.json
//   bench/compare.py < out.json
// Each benchmark, named kind/shape, times the two builds' routines for the
// shape in alternating blocks of calls, so that both see the same state of
// the machine however the other work on it comes and goes (see `run`).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "records.hpp"
#include "support/shapes.hpp"
#include "velkrona.h"

namespace {

using vt::shape;
using find_unpack_fn = unpack_fn (*)(int32_t, int32_t, int32_t, int32_t, unpack_param*);

find_unpack_fn open_library(const char* path) {
  // RTLD_LOCAL keeps each build's symbols to itself.
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "velkrona_compare: %s\n", dlerror());
    return nullptr;
  }
  return reinterpret_cast<find_unpack_fn>(dlsym(handle, "find_unpack"));
}

// The two builds' routines for the shape, timed in turn (vb::in_turn):
// counters after_ns and before_ns, ns per value, and after/before, the
// median ratio of their times.
void run(benchmark::State& state, std::array<find_unpack_fn, 2> find, shape s) {
  std::array<unpack_fn, 2> f;
  std::array<unpack_param, 2> word = {0, 0};
  for (std::size_t k = 0; k < 2; ++k) {
    f[k] = find[k](int32_t(s.count), int32_t(s.width), s.is_signed, int32_t(s.offset), &word[k]);
  }
  vb::in_turn turns(state);
  for (std::size_t k : {1, 0}) {
    turns.add(k == 1 ? "after" : "before", s,
              [f = f[k], w = word[k]](const unsigned char* src, double* dst) { f(src, dst, w); });
  }
  turns.run();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velkrona_compare BEFORE.so AFTER.so [benchmark flags]\n");
    return 2;
  }
  const std::array<find_unpack_fn, 2> find = {open_library(argv[1]), open_library(argv[2])};
  if (find[0] == nullptr || find[1] == nullptr) return 2;
  const auto add = [&](const char* kind, const shape& s) {
    const std::string name = std::string(kind) + "/" + vt::name_of(s);
    benchmark::RegisterBenchmark(name.c_str(), run, find, s);
  };
  for (unsigned w = 1; w <= 57; ++w) {
    for (unsigned b : {0, 3}) {
      for (bool sign : {false, true}) {
        if (w == 1 && sign) continue;
        for (unsigned n : {1000, 65535}) add("long", {w, n, b, sign});
        add("short", {w, w <= 32 ? vt::count_limit(w) + 1 : 1, b, sign});
      }
    }
  }
  argv[2] = argv[0];
  argc -= 2;
  argv += 2;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
