// An obviously right decoder to compare against: it walks the record one
// bit at a time and shares nothing with the library.
#pragma once

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace vt {

struct shape {
  unsigned width, count, offset;
  bool is_signed;
};

// The routine's name for the shape, for messages.
inline std::string name_of(const shape& s) {
  std::ostringstream o;
  o << (s.is_signed ? 's' : 'u') << s.width << "_x" << s.count << "_at" << s.offset;
  return o.str();
}

// How a test framework prints a shape: by its routine's name.
inline void PrintTo(const shape& s, std::ostream* os) { *os << name_of(s); }

inline std::size_t packed_size(const shape& s) {
  return (s.offset + std::size_t{s.count} * s.width + 7) / 8;
}

inline unsigned stream_bit(const unsigned char* src, std::size_t pos) {
  return (src[pos / 8] >> (7 - pos % 8)) & 1u;
}

// Field i's bits, most significant first.
inline uint64_t field_bits(const unsigned char* src, const shape& s, unsigned i) {
  uint64_t v = 0;
  const std::size_t first = s.offset + std::size_t{i} * s.width;
  for (unsigned k = 0; k < s.width; ++k) v = (v << 1) | stream_bit(src, first + k);
  return v;
}

// Field i as the library promises to deliver it (rounded in the current
// rounding mode where it has more than 53 significant bits).
inline double field_double(const unsigned char* src, const shape& s, unsigned i) {
  const uint64_t v = field_bits(src, s, i);
  if (s.is_signed && s.width > 0 && (v >> (s.width - 1)) != 0) {
    const int64_t negative =
        static_cast<int64_t>(v) - (int64_t{1} << (s.width - 1)) - (int64_t{1} << (s.width - 1));
    return static_cast<double>(negative);
  }
  return static_cast<double>(v);
}

inline std::vector<double> decode(const unsigned char* src, const shape& s) {
  std::vector<double> out(s.count);
  for (unsigned i = 0; i < s.count; ++i) out[i] = field_double(src, s, i);
  return out;
}

// What decoding field by field gives when the destination may overlap the
// source: field i is read from memory after element i - 1 was stored.
inline void decode_sequentially(unsigned char* memory, std::ptrdiff_t src, std::ptrdiff_t dst,
                                const shape& s) {
  for (unsigned i = 0; i < s.count; ++i) {
    const double v = field_double(memory + src, s, i);
    std::memcpy(memory + dst + 8 * static_cast<std::ptrdiff_t>(i), &v, 8);
  }
}

// The counter value a W-bit field rebuilds after `previous`: counting
// upwards from previous + 1 to the first value with the field's low bits,
// done in two steps rather than one at a time.
inline uint64_t unwrap_value(uint64_t previous, uint64_t field, unsigned width) {
  const uint64_t modulus = uint64_t{1} << width;
  const uint64_t low = previous % modulus;
  const uint64_t step = field > low ? field - low : field + modulus - low;
  return previous + step;
}

inline uint64_t bits_of(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}

}  // namespace vt
