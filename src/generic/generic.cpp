// The generic array unpackers: every array request the tables do not cover.
//
// They take offset, width and count from the parameter word and read the
// source through one left-aligned bit accumulator, refilled with the fewest
// whole bytes that make the next field whole (joined from loads of 8, 4, 2
// and 1 bytes). So each source byte is loaded once, in ascending order, and
// none past the last field.
//
// Each routine picks, once, the body made for the word's width, by a few
// comparisons: no table of addresses, so that the module's only data are
// its lookup tables and constants. Eight fields of W bits are W whole bytes,
// so from one group of eight to the next the accumulator comes back to the
// same state: in a group, the bits it carries into each field, the number of
// bytes each refill fetches and every shift are constants. The body makes
// fields one by one until the first that starts a group (at most seven),
// then whole groups in a loop, then the few left over one by one.
#include "generic.hpp"
#include "../common/baseline.hpp"

#include <cstddef>
#include <cstring>
#include <emmintrin.h>
#include <numeric>
#include <type_traits>
#include <utility>

#include "../common/field_step.hpp"
#include "../common/opaque.hpp"

namespace {

using velkrona::opaque;
using velkrona::store_double;

struct shape {
  unsigned offset, width, count;
};

inline shape read_param(uint64_t param) {
  return {static_cast<unsigned>(param & 0xFF), static_cast<unsigned>((param >> 8) & 0xFF),
          static_cast<unsigned>((param >> 16) & 0xFFFF)};
}

// Acc is uint32_t (fields of up to 25 bits) or uint64_t (up to 57 bits).
template <typename Acc>
constexpr unsigned acc_bits = 8 * sizeof(Acc);

template <typename Acc>
struct accumulator {
  Acc bits;                   // the bits not yet consumed, left-aligned, zeros below them
  unsigned valid;             // how many there are
  const unsigned char* next;  // the next byte to fetch
};

// One load of the source, of 1, 2, 4 or 8 bytes.
template <typename T>
VK_INLINE T load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Between two loads with no store between them (the pieces of one refill, the
// bytes of a step's refill, byte 0 and the first field's; `step` also puts one
// after its refill's last byte, for the reason given there): the compiler may
// move no memory access across it, so the later load is not made before the
// earlier one, as it otherwise may be. It emits no instruction. The loads of
// one field and of the next need none: the first field's store lies between
// them, and a load of the source cannot pass a store that may write the bytes
// it reads. That rests on two things this file keeps so: every load of the
// source and every store of a value goes through memcpy (`load`,
// `store_double`), byte accesses that may alias any memory; and neither the
// source nor the destination pointer is `__restrict`. So the compiler cannot
// prove that a store misses the source's next bytes, and keeps the next load
// after it.
VK_INLINE void in_order() { asm volatile("" ::: "memory"); }

// Byte 0, with the bits before the first field shifted out at the top.
template <typename Acc>
VK_INLINE accumulator<Acc> start(const unsigned char* source, unsigned offset) {
  const Acc first = load<uint8_t>(source);
  in_order();
  return {static_cast<Acc>(first << (acc_bits<Acc> - 8 + offset)), 8 - offset, source + 1};
}

// The field at the top of the accumulator: shifted down arithmetically for
// signed fields, logically for unsigned ones. Either way the value fits the
// signed type (an unsigned field is narrower than the accumulator), whose
// conversion is exact up to 2^53 and rounds in the current mode beyond.
template <typename Acc, bool Signed>
VK_INLINE double field_of(Acc bits, unsigned width) {
  using S = std::make_signed_t<Acc>;
  constexpr unsigned A = acc_bits<Acc>;
  if constexpr (Signed) {
    return static_cast<double>(static_cast<S>(bits) >> (A - width));
  } else {
    return static_cast<double>(static_cast<S>(bits >> (A - width)));
  }
}

// One field: refill with the fewest bytes that make it whole, take it from
// the top, drop its bits, store it.
template <typename Acc, bool Signed>
VK_INLINE void step(accumulator<Acc>& a, unsigned width, unsigned char* out) {
  constexpr unsigned A = acc_bits<Acc>;
  if (a.valid < width) {
    const unsigned fetch = ((width - a.valid - 1) >> 3) + 1;
    for (unsigned j = 0; j < fetch; ++j, ++a.next) {
      // A barrier after each of the refill's bytes. The one after the last
      // orders nothing that this field's store does not (no later load can
      // pass that store), and it emits no instruction; but without it GCC
      // allocates the registers of the whole body otherwise, which measured
      // 1.05 to 1.11 times the time on long arrays of unsigned 6- and 7-bit
      // fields and up to 1.14 times on short requests of other widths.
      const Acc byte = load<uint8_t>(a.next);
      in_order();
      a.bits |= static_cast<Acc>(byte << (A - 8 - a.valid - 8 * j));
    }
    a.valid += 8 * fetch;
  }
  const double value = field_of<Acc, Signed>(a.bits, width);
  a.bits = static_cast<Acc>(a.bits << width);
  a.valid -= width;
  store_double(out, value);
}

// Bytes p[0] .. p[K - 1] joined most significant first, loaded in ascending
// pieces of 8, 4, 2 and 1 bytes.
template <typename Acc, unsigned K>
VK_INLINE Acc join(const unsigned char* p) {
  static_assert(K >= 1 && K <= sizeof(Acc));
  constexpr unsigned piece = K >= 8 ? 8 : K >= 4 ? 4 : K >= 2 ? 2 : 1;
  Acc x;
  if constexpr (piece == 8) {
    x = static_cast<Acc>(__builtin_bswap64(load<uint64_t>(p)));
  } else if constexpr (piece == 4) {
    x = __builtin_bswap32(load<uint32_t>(p));
  } else if constexpr (piece == 2) {
    const uint16_t two = load<uint16_t>(p);
    if constexpr (K == 3) {
      // The pair byte-swapped in a 32-bit word leaves room for the third.
      in_order();
      const uint32_t third = load<uint8_t>(p + 2);
      return static_cast<Acc>((__builtin_bswap32(two) >> 8) | third);
    }
    x = __builtin_bswap16(two);
  } else {
    x = load<uint8_t>(p);
  }
  if constexpr (K > piece) {
    in_order();
    x = static_cast<Acc>(x << (8 * (K - piece))) | join<Acc, K - piece>(p + piece);
  }
  return x;
}

// Field J of a group of eight W-bit fields whose first begins at bit P of the
// group's first byte (that byte was fetched before the group when P > 0).
template <unsigned W, unsigned P, unsigned J>
struct in_group {
  static constexpr unsigned begin = P + J * W;            // from the group's first bit
  static constexpr unsigned fetched = (begin + 7) / 8;    // bytes fetched before it
  static constexpr unsigned valid = 8 * fetched - begin;  // bits carried into it, 0 to 7
  static constexpr unsigned fetch = (begin + W + 7) / 8 - fetched;
  static constexpr unsigned first = fetched - (P + 7) / 8;  // its first byte from `next`
};

// The bits carried into a field are the low bits of the byte fetched last,
// so the accumulator at the field's start is `last` shifted by a constant:
// no field waits on the shifts of the one before it. `last` holds the bytes
// of the latest refill, joined; a field is the top W of the low
// valid + 8 * fetch bits of the earlier `last` followed by its own bytes.
template <typename Acc, bool Signed, unsigned W, unsigned P, unsigned J>
VK_INLINE void group_step(const unsigned char* next, Acc& last, unsigned char* out) {
  using F = in_group<W, P, J>;
  using S = std::make_signed_t<Acc>;
  constexpr unsigned A = acc_bits<Acc>;
  constexpr unsigned held = F::valid + 8 * F::fetch;  // bits the accumulator holds after the refill
  static_assert(held <= A && held >= W);
  Acc window = last;
  if constexpr (F::fetch > 0) {
    last = join<Acc, F::fetch>(next + F::first);
    if constexpr (F::valid > 0) {
      window = static_cast<Acc>(window << (8 * F::fetch)) | last;
    } else {
      window = last;
    }
  }
  // Bits of `window` above the accumulator's are left over from earlier fields.
  constexpr bool clean = held == A || (F::fetch > 0 && F::valid == 0);
  double value;
  if constexpr (Signed) {
    value = static_cast<double>(static_cast<S>(static_cast<Acc>(window << (A - held))) >> (A - W));
  } else {
    Acc field = static_cast<Acc>(window >> (held - W));
    if constexpr (!clean) field &= static_cast<Acc>((Acc{1} << W) - 1);
    value = static_cast<double>(static_cast<S>(field));
  }
  store_double(out + 8 * J, value);
}

// The widths whose groups make their fields in pairs: two fields' bytes
// joined in one window, both fields placed in the two low 32-bit lanes of a
// vector register, shifted down there and converted together; then two
// 8-byte stores, field J's first (see `pair_step` for the forms). Measured
// against single fields, in one run, at 1,000 and 65,535 values: widths 9
// to 12 (the window form) 0.64 to 0.89 times their time, 13 to 19 (the form
// of wide fields) 0.60 to 0.86, 20 and 21 0.66 to 0.82, 27 and 29 to 31
// (the high lane taken alone) 0.75 to 0.96, signed 32 0.70 to 0.83. Width
// 28 stays single: its pairs measured 0.85 to 1.13 (1.13 unsigned at offset
// 0) in the wide form, which its bound allows. So does unsigned 32, whose
// field does not fit a lane the conversion reads as signed: converted so,
// with 2^32 added where negative, its pairs measured 0.87 to 1.00 (0.99 and
// 1.00 at offset 0). Below 8 bits the first field of a pair may lie wholly in
// bytes fetched before it, and the forms start from its own bytes; above 32
// bits a field does not fit a lane.
template <unsigned W, bool Signed>
constexpr bool in_pairs = (W >= 8 && W <= 31 && W != 28) || (Signed && W == 32);

// The bytes fields J and J + 1 of a group fetch (J even).
template <unsigned W, unsigned P, unsigned J>
constexpr unsigned pair_fetch = in_group<W, P, J>::fetch + in_group<W, P, J + 1>::fetch;

// The widths whose pairs, with the bits carried into them, fit 32 bits.
template <unsigned W>
constexpr bool in_word = W >= 8 && W <= 12;

// How a group loop keeps the bits carried from one field to the next: the
// latest refill's bytes joined, low (single fields, and pairs that fit 32
// bits); for pairs of wider fields, the latest pair's bytes at the top of 64
// bits, the carried bits from bit `shift` up.
template <typename Acc, bool Signed, unsigned W, unsigned P>
struct carry_of {
  static constexpr bool at_top = in_pairs<W, Signed> && !in_word<W>;
  using type = std::conditional_t<at_top, uint64_t, Acc>;
  static constexpr unsigned shift = at_top ? 64 - 8 * pair_fetch<W, P, 6> : 0;
};

// K bytes (2 to 8) at the top of 64 bits, the first highest, zeros below:
// loaded in ascending pieces of 8, 4, 2 and 1 bytes, put together in the
// order loaded and byte-swapped once.
template <unsigned K>
VK_INLINE uint64_t join_top(const unsigned char* p) {
  static_assert(K >= 2 && K <= 8);
  if constexpr (K == 8) {
    return __builtin_bswap64(load<uint64_t>(p));
  } else {
    constexpr unsigned first = K >= 4 ? 4 : 2;
    uint64_t x;
    if constexpr (first == 4) {
      x = load<uint32_t>(p);
    } else {
      x = load<uint16_t>(p);
    }
    if constexpr (K - first >= 2) {
      in_order();
      const uint64_t two = load<uint16_t>(p + first);
      x |= two << (8 * first);
    }
    if constexpr ((K - first) % 2 == 1) {
      in_order();
      const uint64_t last = load<uint8_t>(p + K - 1);
      x |= last << (8 * (K - 1));
    }
    return __builtin_bswap64(x);
  }
}

// Fields J and J + 1 of a group (J even): the bytes both refills fetch, in
// ascending pieces, after the bits carried into field J.
template <typename Acc, bool Signed, unsigned W, unsigned P, unsigned J, typename Carry>
VK_INLINE void pair_step(const unsigned char* next, Carry& last, unsigned char* out) {
  using F = in_group<W, P, J>;
  constexpr unsigned fetch = pair_fetch<W, P, J>;
  constexpr unsigned carried = F::valid;          // bits of field J fetched before the pair
  constexpr unsigned held = carried + 8 * fetch;  // bits of the two fields and what follows
  // Each field in a 32-bit lane, which the conversion reads as signed: an
  // unsigned field must leave the lane's top bit clear, so it has at most
  // 31 bits.
  static_assert(F::fetch > 0 && held >= 2 * W && (W <= 31 || (Signed && W == 32)));
  // Field J at the top of the low lane, field J + 1 at the top of the high
  // one; bits below a field in its lane are shifted out in the vector.
  uint64_t lanes;
  if constexpr (W == 8 && carried == 0) {
    // Two whole bytes, as loaded (the first low), multiplied by 2^24 + 2^48:
    // the product by 2^24 puts the first at the top of the low lane (bits 24
    // to 31) and the second at bits 32 to 39, the one by 2^48 the first at
    // bits 48 to 55 and the second at the top of the high lane (56 to 63).
    // The copies do not overlap, and both extra ones lie in the high lane
    // below its field, where the shift drops them.
    // The factor goes through `opaque` so that the product stays one
    // multiplication rather than shifts and adds.
    const uint64_t pair = load<uint16_t>(next + F::first);
    lanes = pair * opaque((uint64_t{1} << 24) + (uint64_t{1} << 48));
  } else if constexpr (in_word<W>) {
    // The pair's two or three bytes joined after the bits carried: at width
    // 8, the two swapped in place (the load leaves the upper bits zero, which
    // the compiler would otherwise clear again after the swap). The window
    // has at most 32 bits, the fields at the top of its low `held`, so its
    // two shifted copies do not overlap and one multiplication (the factor
    // hidden as above) makes both: the first puts field J at the top of the
    // low lane, the second field J + 1 at the top of the high one, and what
    // the first leaves in the high lane lies below that lane's field.
    static_assert(std::is_same_v<Carry, uint32_t> && held <= 32 && fetch <= 3);
    uint32_t joined;
    if constexpr (fetch == 2) {
      joined = load<uint16_t>(next + F::first);
      asm("rolw $8, %w0" : "+r"(joined));
    } else {
      joined = join<uint32_t, fetch>(next + F::first);
    }
    const uint32_t window = (last << (8 * fetch)) | joined;
    last = joined;
    lanes = window * opaque((uint64_t{1} << (32 - held)) + (uint64_t{1} << (64 - held + W)));
  } else {
    // `bytes` holds the pair's bytes (2 to 8) at the top of 64 bits and
    // `last` the previous pair's, so that the bits carried into field J are
    // the ones just above bit 64 - 8 * (that pair's byte count): both lanes
    // are a few shifts of the two. Shifting `bytes` left by W - carried puts
    // field J + 1 at the top of the high lane and moves the pair's bits from
    // 32 + W on into the top of the low lane, over field J: where there are
    // such bits (at widths 27 to 32), the high lane is taken alone, by a
    // shift right to 32 bits, and put above the low one.
    const uint64_t bytes = join_top<fetch>(next + F::first);
    uint32_t low = static_cast<uint32_t>(bytes >> (32 + carried));
    if constexpr (carried > 0) {
      constexpr int to_lane = 8 * int(pair_fetch<W, P, (J + 6) % 8>) - 32 - int(carried);
      if constexpr (to_lane >= 0) {
        low |= static_cast<uint32_t>(last << to_lane);
      } else {
        low |= static_cast<uint32_t>(last >> -to_lane);
      }
    }
    last = bytes;
    if constexpr (held <= 32 + W) {
      lanes = low | (bytes << (W - carried));
    } else {
      const uint32_t high = static_cast<uint32_t>(bytes >> (32 - W + carried));
      lanes = low | (uint64_t{high} << 32);
    }
  }
  __m128i fields = _mm_cvtsi64_si128(static_cast<long long>(lanes));
  if constexpr (Signed) {
    fields = _mm_srai_epi32(fields, 32 - W);
  } else {
    fields = _mm_srli_epi32(fields, 32 - W);
  }
  __m128d values = _mm_cvtepi32_pd(fields);
  store_double(out + 8 * J, _mm_cvtsd_f64(values));
  // Hidden between the stores, so that the compiler cannot merge them into
  // one 16-byte store: each value gets its own 8-byte store.
  values = opaque(values);
  store_double(out + 8 * J + 8, _mm_cvtsd_f64(_mm_unpackhi_pd(values, values)));
}

// Field J of a group: alone, or with the next one where the width is made
// in pairs.
template <typename Acc, bool Signed, unsigned W, unsigned P, unsigned J, typename Carry>
VK_INLINE void group_field(const unsigned char* next, Carry& last, unsigned char* out) {
  if constexpr (!in_pairs<W, Signed>) {
    group_step<Acc, Signed, W, P, J>(next, last, out);
  } else if constexpr (J % 2 == 0) {
    pair_step<Acc, Signed, W, P, J>(next, last, out);
  }
}

// `groups` groups of eight fields, the first beginning at bit P of a byte;
// the accumulator then holds that byte's low (8 - P) % 8 bits.
template <typename Acc, bool Signed, unsigned W, unsigned P, std::size_t... J>
VK_INLINE void group_loop(accumulator<Acc>& a, unsigned char*& out, unsigned groups,
                          std::index_sequence<J...>) {
  constexpr unsigned A = acc_bits<Acc>;
  constexpr unsigned carried = (8 - P) % 8;
  using kept = carry_of<Acc, Signed, W, P>;
  typename kept::type last = 0;
  if constexpr (carried > 0) {
    last = static_cast<typename kept::type>(a.bits >> (A - carried)) << kept::shift;
  }
  const unsigned char* next = a.next;
#pragma GCC unroll 1
  for (unsigned g = 0; g < groups; ++g, next += W, out += 64) {
    (group_field<Acc, Signed, W, P, static_cast<unsigned>(J)>(next, last, out), ...);
  }
  a.next = next;
  a.bits = 0;
  if constexpr (carried > 0) a.bits = static_cast<Acc>((last >> kept::shift) << (A - carried));
}

// Calls body.template operator()<V>() for the one V from Low to High that
// equals `value` (which must lie in that range), by a balanced tree of
// comparisons: a few well-predicted branches, and no table of addresses.
template <unsigned Low, unsigned High, typename Body>
VK_INLINE void choose(unsigned value, Body&& body) {
  if constexpr (Low == High) {
    body.template operator()<Low>();
  } else {
    constexpr unsigned mid = Low + (High - Low) / 2;
    if (value <= mid) {
      choose<Low, mid>(value, body);
    } else {
      choose<mid + 1, High>(value, body);
    }
  }
}

// The phases a field of width W can begin at fall into gcd(W, 8) classes
// (offsets modulo that). Groups of class C begin at phase (C + W) % 8, the
// phase of field 1 at offset C, so that offset 0 makes one field alone.
template <unsigned W>
constexpr unsigned classes = std::gcd(W, 8u);

// The body of one width: a function of its own, which the entry jumps to.
template <typename Acc, bool Signed, unsigned W>
__attribute__((noinline)) void of_width(const unsigned char* source, double* destination,
                                        uint64_t param) {
  const shape s = read_param(param);
  accumulator<Acc> a = start<Acc>(source, s.offset);
  unsigned char* out = reinterpret_cast<unsigned char*>(destination);

  const unsigned c = s.offset % classes<W>;
  // Up to the first field at its class's group phase; at offset 0, field 0
  // finds 8 bits valid, a state no later field is in.
  unsigned head = s.offset == 0 ? 1 : 0;
  while ((s.offset + head * W) % 8 != (c + W) % 8) ++head;
  if (head > s.count) head = s.count;
#pragma GCC unroll 1
  for (unsigned i = 0; i < head; ++i, out += 8) step<Acc, Signed>(a, W, out);

  if (const unsigned groups = (s.count - head) / 8; groups != 0) {
    choose<0, classes<W> - 1>(c, [&]<unsigned C>() {
      group_loop<Acc, Signed, W, (C + W) % 8>(a, out, groups, std::make_index_sequence<8>{});
    });
  }
#pragma GCC unroll 1
  for (unsigned i = (s.count - head) % 8; i != 0; --i, out += 8) step<Acc, Signed>(a, W, out);
}

// Goes to the body of the word's width, Low to High. A word find_unpack
// never stores, with a width outside that range, writes nothing.
template <typename Acc, bool Signed, unsigned Low, unsigned High>
VK_INLINE void by_width(const unsigned char* source, double* destination, uint64_t param) {
  const unsigned width = read_param(param).width;
  if (width - Low > High - Low) return;
  choose<Low, High>(width,
                    [&]<unsigned W>() { of_width<Acc, Signed, W>(source, destination, param); });
}

// The widths find_unpack sends to each accumulator.
constexpr unsigned narrow_low = 1, narrow_high = velkrona::accumulator32_widths;
constexpr unsigned wide_low = velkrona::accumulator32_widths + 1,
                   wide_high = velkrona::accumulator64_max_width;

}  // namespace

extern "C" {

VK_UNPACK_SIGNATURE(unpack_loop_zero) {
  (void)source;
  const unsigned count = read_param(param).count;
  if (count == 0) return;
  std::memset(destination, 0, 8 * static_cast<std::size_t>(count));
}

VK_UNPACK_SIGNATURE(unpack_loop_s32) {
  by_width<uint32_t, true, narrow_low, narrow_high>(source, destination, param);
}

VK_UNPACK_SIGNATURE(unpack_loop_u32) {
  by_width<uint32_t, false, narrow_low, narrow_high>(source, destination, param);
}

VK_UNPACK_SIGNATURE(unpack_loop_s64) {
  by_width<uint64_t, true, wide_low, wide_high>(source, destination, param);
}

VK_UNPACK_SIGNATURE(unpack_loop_u64) {
  by_width<uint64_t, false, wide_low, wide_high>(source, destination, param);
}

}  // extern "C"
