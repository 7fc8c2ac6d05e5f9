// Many threads looking shapes up and decoding at once.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "support/library.hpp"
#include "support/reference.hpp"
#include "support/shapes.hpp"

namespace {

// Eight threads share the library and the mismatch counter and nothing else that is written;
// generator, source and output belong to each thread. Seeds come from the thread index, so the
// shapes drawn repeat from run to run.
TEST(Threads, LookupsAndRoutinesRunConcurrently) {
  std::atomic<unsigned> mismatches{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 8; ++t) {
    threads.emplace_back([t, &mismatches] {
      std::mt19937 rng(t + 1);
      // Sized once for the largest count at width 57, far above the 3000 elements drawn below.
      std::vector<unsigned char> src(65535 * 57 / 8 + 8);
      std::vector<double> out(65535);
      for (int k = 0; k < 2000; ++k) {
        const unsigned w = rng() % 58;
        const unsigned n = k % 10 == 0 ? 1 + rng() % 3000 : 1 + rng() % 70;
        const vt::shape s{w, n, static_cast<unsigned>(rng() % 8), (rng() & 1) != 0};
        unpack_param word = 0;
        const unpack_fn f = vt::lib().find_unpack(s.count, s.width, s.is_signed, s.offset, &word);
        // Signed one-bit shapes with a small count have no routine.
        if (!f) continue;
        for (std::size_t i = 0; i < vt::packed_size(s); ++i)
          src[i] = static_cast<unsigned char>(rng());
        f(src.data(), out.data(), word);
        for (unsigned i = 0; i < n; ++i) {
          // Comparing bit patterns also tells -0.0 from 0.0.
          if (vt::bits_of(out[i]) != vt::bits_of(vt::field_double(src.data(), s, i))) {
            ++mismatches;
            // Counts a bad record once, however many elements differ.
            break;
          }
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0u);
}

}  // namespace
