// The shapes the tables serve, written down independently of the library.
#pragma once

#include <vector>

#include "reference.hpp"
#include "velkrona.h"

namespace vt {

// The largest count with a routine of its own, for widths 0 to 32.
inline unsigned count_limit(unsigned width) {
  static const unsigned limits[33] = {8, 8,  8, 8,  8, 8,  8, 8,  64, 8,  51, 8,  42, 8,  36, 8, 64,
                                      8, 28, 8, 25, 8, 23, 8, 42, 8,  19, 8,  18, 8,  17, 8,  32};
  return limits[width];
}

// Every (width, count, offset, signedness) with a table slot, in slot order.
inline std::vector<shape> table_shapes() {
  std::vector<shape> all;
  for (unsigned w = 0; w <= 32; ++w) {
    for (unsigned n = 1; n <= count_limit(w); ++n) {
      for (unsigned b = 0; b < 8; ++b) {
        all.push_back({w, n, b, false});
        all.push_back({w, n, b, true});
      }
    }
  }
  return all;
}

inline unpack_param param_word(const shape& s) {
  return s.offset + 256u * uint64_t{s.width} + 65536u * uint64_t{s.count};
}

}  // namespace vt
