// Two builds of the library side by side in one process: the generic
// routines of each, on the long-array shapes and on the shortest requests
// each width sends to them (one past the width's count limit, or one value
// for widths above 32). Run as
//   velkrona_compare BEFORE.so AFTER.so [benchmark flags] --benchmark_format=json > out.json
//   bench/compare.py < out.json
// Each benchmark is named kind-before or kind-after, then the shape, so that
// the two builds of one shape are measured in the same run and their ratio
// is what to read.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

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

void run(benchmark::State& state, find_unpack_fn find, shape s) {
  unpack_param word = 0;
  const unpack_fn f =
      find(int32_t(s.count), int32_t(s.width), s.is_signed, int32_t(s.offset), &word);
  vb::run_records(state, s, [&](const unsigned char* src, double* dst) { f(src, dst, word); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velkrona_compare BEFORE.so AFTER.so [benchmark flags]\n");
    return 2;
  }
  const find_unpack_fn builds[2] = {open_library(argv[1]), open_library(argv[2])};
  if (builds[0] == nullptr || builds[1] == nullptr) return 2;
  const char* names[2] = {"before", "after"};
  const auto add = [&](const char* kind, const shape& s) {
    for (int k = 0; k < 2; ++k) {
      const std::string name = std::string(kind) + "-" + names[k] + "/" + vt::name_of(s);
      benchmark::RegisterBenchmark(name.c_str(), run, builds[k], s);
    }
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
