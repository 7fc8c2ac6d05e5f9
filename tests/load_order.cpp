// The order in which the generic routines load their source, as the machine
// runs them. Two modes of one program, joined by a pipe:
//
//   valgrind --tool=lackey --trace-mem=yes --log-fd=1 load_order calls | load_order check
//
// `calls` makes every call of the plan below with the source alone in a
// mapping of its own, and before each call loads byte k of a marker page,
// k being the call's index. `check` reads the trace of every load and store
// the program made, in program order, cuts it at the marker loads and
// requires of each call's loads from the source mapping: bytes 0 to
// packed_size - 1, each loaded once, in ascending order (the bytes of one
// load in ascending order), and no other byte; and no store to the source.
#include <sys/mman.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/library.hpp"
#include "support/reference.hpp"
#include "support/shapes.hpp"

namespace {

constexpr unsigned long_count = 300;  // a head, groups of eight and a tail at every width
constexpr std::size_t page = 4096;
// The source begins one page into its mapping, so that a load just before
// byte 0 falls in the mapping too.
constexpr std::size_t source_mapping = 4 * page;
constexpr std::size_t source_start = page;

// Every width and offset the generic routines serve, both signednesses, at
// the smallest count find_unpack sends to them and at a long one.
std::vector<vt::shape> plan() {
  std::vector<vt::shape> all;
  for (unsigned w = 1; w <= 57; ++w) {
    const unsigned first = w <= 32 ? vt::count_limit(w) + 1 : 1;
    for (unsigned b = 0; b < 8; ++b) {
      for (bool sign : {false, true}) {
        for (unsigned n : {first, long_count}) all.push_back({w, n, b, sign});
      }
    }
  }
  return all;
}

std::string call_of(const vt::shape& s) {
  return "find_unpack(" + std::to_string(s.count) + ", " + std::to_string(s.width) + ", " +
         std::to_string(s.is_signed ? 1 : 0) + ", " + std::to_string(s.offset) + ")";
}

// The routine for the shape; exits unless it is one that learns the shape
// from the word (the lookup then stores the word).
unpack_fn generic_routine(const vt::shape& s, unpack_param& word) {
  constexpr unpack_param unset = 0xA5A5'5A5A'C3C3'3C3CULL;
  word = unset;
  const unpack_fn f =
      vt::lib().find_unpack(static_cast<int32_t>(s.count), static_cast<int32_t>(s.width),
                            s.is_signed ? 1 : 0, static_cast<int32_t>(s.offset), &word);
  if (!f || word != vt::param_word(s)) {
    std::fprintf(stderr, "%s: not a generic routine\n", call_of(s).c_str());
    std::exit(1);
  }
  return f;
}

void* map(std::size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    std::perror("mmap");
    std::exit(1);
  }
  return p;
}

int make_calls() {
  const std::vector<vt::shape> calls = plan();
  auto* source = static_cast<unsigned char*>(map(source_mapping));
  auto* marker = static_cast<unsigned char*>(map(page));
  static_assert(long_count * 57 / 8 + 1 <= source_mapping - source_start);
  uint32_t x = 0x9E3779B9u;
  for (std::size_t i = 0; i < source_mapping; ++i) {
    x = x * 1664525u + 1013904223u;
    source[i] = static_cast<unsigned char>(x >> 24);
  }
  std::vector<double> destination(long_count);
  // The trace and this line share the pipe, so the line comes before the
  // first marker load.
  std::printf("load_order source %" PRIxPTR " marker %" PRIxPTR "\n",
              reinterpret_cast<uintptr_t>(source + source_start),
              reinterpret_cast<uintptr_t>(marker));
  std::fflush(stdout);
  // The marker's byte is stored where the optimiser cannot drop it: the
  // tracer leaves out a load whose value is never used.
  const volatile unsigned char* marks = marker;
  volatile unsigned char seen = 0;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    unpack_param word;
    const unpack_fn f = generic_routine(calls[k], word);
    seen = marks[k];
    f(source + source_start, destination.data(), word);
  }
  seen = marks[calls.size()];  // the end of the last call
  (void)seen;
  return 0;
}

// One call's loads from the source, byte by byte against the next expected.
struct call_check {
  std::size_t size = 0;  // packed_size
  std::size_t next = 0;  // the next byte to be loaded
  std::string fault;     // the first, if any

  void access(char kind, long long at, unsigned long long bytes) {
    if (!fault.empty()) return;
    const std::string load = "byte " + std::to_string(at) + " (size " + std::to_string(bytes) + ")";
    if (kind != 'L') {
      fault = "store to " + load;
    } else if (at < 0 || static_cast<unsigned long long>(at) + bytes > size) {
      fault = "load of " + load + " outside bytes 0 to " + std::to_string(size - 1);
    } else if (static_cast<std::size_t>(at) > next) {
      fault = "load of " + load + " before byte " + std::to_string(next);
    } else if (static_cast<std::size_t>(at) < next) {
      fault = "load of " + load + " again, after byte " + std::to_string(next - 1);
    } else {
      next += bytes;
    }
  }
  void finish() {
    if (fault.empty() && next != size) {
      fault = next + 1 == size ? "byte " + std::to_string(next) + " never loaded"
                               : "bytes " + std::to_string(next) + " to " +
                                     std::to_string(size - 1) + " never loaded";
    }
  }
};

int check_trace() {
  const std::vector<vt::shape> calls = plan();
  for (const vt::shape& s : calls) {
    unpack_param word;
    generic_routine(s, word);
  }
  uintptr_t source = 0, marker = 0;
  bool located = false;
  long long current = -1;  // the call whose loads are being read
  std::vector<call_check> checks(calls.size());
  for (std::size_t k = 0; k < calls.size(); ++k) checks[k].size = vt::packed_size(calls[k]);
  unsigned long long lines = 0, source_accesses = 0;
  static char buffer[1 << 20];
  std::setvbuf(stdin, buffer, _IOFBF, sizeof buffer);
  char line[512];
  while (std::fgets(line, sizeof line, stdin)) {
    ++lines;
    // " L 1ffefff8a0,8": a load, store or modify (load and store) of data
    if (line[0] == ' ' && (line[1] == 'L' || line[1] == 'S' || line[1] == 'M') && line[2] == ' ') {
      if (!located) continue;
      char* end = nullptr;
      const uintptr_t address = std::strtoull(line + 3, &end, 16);
      if (*end != ',') continue;
      const unsigned long long bytes = std::strtoull(end + 1, nullptr, 10);
      if (address >= marker && address < marker + page && line[1] == 'L') {
        const uintptr_t k = address - marker;
        if (static_cast<long long>(k) != current + 1 || k > calls.size()) {
          std::printf("marker %" PRIuPTR " after marker %lld\n", k, current);
          return 1;
        }
        if (current >= 0) checks[current].finish();
        current = static_cast<long long>(k);
        continue;
      }
      const uintptr_t low = source - source_start, high = low + source_mapping;
      if (address + bytes <= low || address >= high) continue;
      if (current < 0 || current >= static_cast<long long>(calls.size())) continue;
      ++source_accesses;
      const long long at = static_cast<long long>(address - source);
      checks[current].access(line[1], at, bytes);
    } else if (!located && std::sscanf(line, "load_order source %" SCNxPTR " marker %" SCNxPTR,
                                       &source, &marker) == 2) {
      located = true;
    }
  }
  if (!located || current != static_cast<long long>(calls.size())) {
    std::printf("the trace (%llu lines) ends after marker %lld of %zu: not the whole run\n", lines,
                current, calls.size());
    return 1;
  }
  // Shapes by width, offset and signedness, whatever the count.
  std::set<std::tuple<unsigned, unsigned, bool>> shapes, failed_shapes;
  unsigned failed = 0;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    const vt::shape& s = calls[k];
    shapes.insert({s.width, s.offset, s.is_signed});
    if (checks[k].fault.empty()) continue;
    failed_shapes.insert({s.width, s.offset, s.is_signed});
    if (++failed <= 40) std::printf("%s: %s\n", call_of(s).c_str(), checks[k].fault.c_str());
  }
  if (failed > 40) std::printf("... and %u more\n", failed - 40);
  std::printf(
      "%zu calls of the generic routines (%zu shapes, %llu accesses to the source): "
      "%u calls (%zu shapes) with a fault\n",
      calls.size(), shapes.size(), source_accesses, failed, failed_shapes.size());
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "calls") == 0) return make_calls();
  if (argc == 2 && std::strcmp(argv[1], "check") == 0) return check_trace();
  std::fprintf(stderr, "usage: load_order calls | load_order check (see the source)\n");
  return 2;
}
