// The generic array unpackers: every array request the tables do not cover.
//
// They take offset, width and count from the parameter word and read the
// source through one left-aligned bit accumulator, refilled a byte at a time
// with the fewest bytes that make the next field whole. So each source byte
// is loaded once, in ascending order, and none past the last field.
#include "generic.hpp"
#include "../common/baseline.hpp"

#include <cstring>
#include <type_traits>

namespace {

struct shape {
  unsigned offset, width, count;
};

inline shape read_param(uint64_t param) {
  return {static_cast<unsigned>(param & 0xFF), static_cast<unsigned>((param >> 8) & 0xFF),
          static_cast<unsigned>((param >> 16) & 0xFFFF)};
}

// Acc is uint32_t (fields of up to 25 bits) or uint64_t (up to 57 bits).
template <typename Acc, bool Signed>
inline void accumulate(const unsigned char* source, double* destination, uint64_t param) {
  using SAcc = std::make_signed_t<Acc>;
  constexpr unsigned A = sizeof(Acc) * 8;
  const shape s = read_param(param);

  Acc acc = static_cast<Acc>(static_cast<Acc>(source[0]) << (A - 8 + s.offset));
  unsigned valid = 8 - s.offset;
  const unsigned char* next = source + 1;
  unsigned char* out = reinterpret_cast<unsigned char*>(destination);

  for (unsigned i = 0; i < s.count; ++i) {
    if (valid < s.width) {
      const unsigned fetch = ((s.width - valid - 1) >> 3) + 1;
      for (unsigned j = 0; j < fetch; ++j) {
        acc |= static_cast<Acc>(static_cast<Acc>(*next++) << (A - 8 - valid - 8 * j));
      }
      valid += 8 * fetch;
    }
    double value;
    if constexpr (Signed) {
      value = static_cast<double>(static_cast<SAcc>(acc) >> (A - s.width));
    } else {
      value = static_cast<double>(acc >> (A - s.width));
    }
    acc = static_cast<Acc>(acc << s.width);
    valid -= s.width;
    std::memcpy(out + 8 * static_cast<std::size_t>(i), &value, sizeof value);
  }
}

}  // namespace

extern "C" {

VK_UNPACK_SIGNATURE(unpack_loop_zero) {
  (void)source;
  const unsigned count = read_param(param).count;
  if (count == 0) return;
  std::memset(destination, 0, 8 * static_cast<std::size_t>(count));
}

VK_UNPACK_SIGNATURE(unpack_loop_s32) { accumulate<uint32_t, true>(source, destination, param); }

VK_UNPACK_SIGNATURE(unpack_loop_u32) { accumulate<uint32_t, false>(source, destination, param); }

VK_UNPACK_SIGNATURE(unpack_loop_s64) { accumulate<uint64_t, true>(source, destination, param); }

VK_UNPACK_SIGNATURE(unpack_loop_u64) { accumulate<uint64_t, false>(source, destination, param); }

}  // extern "C"
