// Input: four bytes of shape, then the record. The record is placed so that
// its last byte is the last readable byte of memory; the destination has
// canaries on both sides.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/guarded.hpp"
#include "support/reference.hpp"
#include "velkrona.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const unsigned width = data[0] % 58;
  const unsigned offset = data[1] % 8;
  const bool is_signed = (data[1] & 0x80) != 0;
  const unsigned count = 1 + ((unsigned(data[2]) | unsigned(data[3]) << 8) % 300);
  const vt::shape s{width, count, offset, is_signed};
  const std::size_t packed = vt::packed_size(s);

  static vt::guarded memory(300 * 57 / 8 + 64);
  unsigned char* src = memory.tail(packed);
  for (std::size_t i = 0; i < packed; ++i) src[i] = 4 + i < size ? data[4 + i] : 0;

  unpack_param word = 0;
  const unpack_fn f =
      find_unpack(int32_t(count), int32_t(width), is_signed, int32_t(offset), &word);
  if (!f) {
    if (!(width == 1 && is_signed && count <= 8)) std::abort();
    return 0;
  }
  std::vector<double> out(count + 2);
  const double canary = -12345.5;
  out.front() = out.back() = canary;
  f(src, out.data() + 1, word);
  if (out.front() != canary || out.back() != canary) std::abort();
  for (unsigned i = 0; i < count; ++i) {
    if (vt::bits_of(out[1 + i]) != vt::bits_of(vt::field_double(src, s, i))) std::abort();
  }
  return 0;
}
