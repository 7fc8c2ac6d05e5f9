// The generic array unpackers: every array request the tables do not cover.
//
// They take offset, width and count from the parameter word. Each routine
// picks, once, the body made for the word's width, by a few comparisons: no
// table of addresses, so that the module's only data are its lookup tables
// and constants. The body makes fields one by one (`step`) until the first
// that starts a group of eight (at most seven), then whole groups in a loop,
// then the few left over one by one. `step` keeps a left-aligned bit
// accumulator, refilled a byte at a time with the fewest bytes that make the
// next field whole. Eight fields of W bits are W whole bytes, so in a group
// the bits carried into each field, the bytes each field or pair of fields
// fetches and every shift are constants, the same from one group to the
// next. A group loop takes the accumulator's bits on entry and hands them
// back at its end; in between it loads each field's (or pair's) bytes in
// ascending pieces of 8, 4, 2 and 1 bytes, and carries the bits of the
// latest bytes from one field or pair to the next. So each source byte is
// loaded once, in ascending order, and none past the last field.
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

// Acc is uint32_t for widths 1 to 24 and uint64_t for 25 to 57, the widths
// find_unpack sends to each (narrow_* and wide_* below).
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

// Between two loads with no store between them (the pieces of one field's or
// pair's bytes, the bytes of a step's refill, byte 0 and the first field's;
// `step` also puts one after its refill's last byte, for the reason given
// there): the compiler may move no memory access across it, so the later
// load is not made before the earlier one, as it otherwise may be. It emits
// no instruction. The loads of one field and of the next need none: the
// first field's store lies between them, and a load of the source cannot
// pass a store that may write the bytes it reads. That rests on two things
// this file keeps so: every load of the source and every store of a value
// goes through memcpy (`load`, `store_double`), byte accesses that may alias
// any memory; and neither the source nor the destination pointer is
// `__restrict`. So the compiler cannot prove that a store misses the
// source's next bytes, and keeps the next load after it.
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
      // allocates the registers of the whole body otherwise, and the body
      // runs slower.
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

// K bytes at the top of 64 bits, the first highest, zeros below: loaded in
// ascending pieces of 4, 2 and 1 bytes (or one of 8), put together in the
// order loaded and byte-swapped once.
template <unsigned K>
VK_INLINE uint64_t join_top(const unsigned char* p) {
  static_assert(K >= 3 && K <= 8);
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
      const uint64_t third = load<uint8_t>(p + K - 1);
      x |= third << (8 * (K - 1));
    }
    return __builtin_bswap64(x);
  }
}

// Fields J to J + N - 1 of a group of eight W-bit fields whose first begins
// at bit P of the group's first byte (that byte was fetched before the group
// when P > 0): field J alone, or with N = 2 a pair.
template <unsigned W, unsigned P, unsigned J, unsigned N = 1>
struct in_group {
  static constexpr unsigned begin = P + J * W;              // from the group's first bit
  static constexpr unsigned fetched = (begin + 7) / 8;      // bytes fetched before field J
  static constexpr unsigned carried = 8 * fetched - begin;  // bits carried into it, 0 to 7
  static constexpr unsigned fetch = (begin + N * W + 7) / 8 - fetched;  // bytes the N fetch
  static constexpr unsigned held = carried + 8 * fetch;  // the carried bits and the bytes'
  // The index, from `next`, of the first of those bytes.
  static constexpr unsigned fetch_index = fetched - (P + 7) / 8;
};

// Fields J and J + 1 of a group (J even), made together: the bytes both
// fetch, after the bits carried into field J.
template <unsigned W, unsigned P, unsigned J>
struct in_pair : in_group<W, P, J, 2> {
  static_assert(J % 2 == 0, "a pair begins at an even field");
};

// Where a top form's `carry` (the previous pair's bytes at the top of 64
// bits) holds the bits carried into pair J: from bit 64 - 8 * that pair's
// byte count up.
template <unsigned W, unsigned P, unsigned J>
constexpr unsigned carried_from = 64 - 8 * in_pair<W, P, (J + 6) % 8>::fetch;

// How a group makes fields J and J + 1 (J even): each alone, or together in
// one of four forms. A pair's two fields are put at the tops of the two low
// 32-bit lanes of a vector register, shifted down there and converted
// together, then stored by two 8-byte stores (`store_pair`). In the table,
// phase P is where the group's first field begins in its byte, "carried" the
// bits carried into field J (0 to 7), and "held" those and the bits of the
// bytes the pair fetches.
//
//   form       widths, and phases or       how
//              bits carried
//   single     1-7, 28, unsigned 32,       one field at a time (`group_step`).
//              33-57                       Below 8 bits the first field of a
//                                          pair may lie wholly in bytes fetched
//                                          before it, and the pair forms start
//                                          from its own bytes. Above 32 bits a
//                                          field does not fit a lane; unsigned
//                                          32 does not fit a lane the conversion
//                                          reads as signed, and correcting the
//                                          pair after it does not pay. At 28
//                                          pairs, in the top form, are slower
//                                          at some offsets than single fields.
//   byte_pair  8 at phase 0                two whole bytes, nothing carried: one
//                                          multiplication of the bytes as
//                                          loaded puts each at the top of its
//                                          lane.
//   window     8 at phases 1-7, 9-12       the pair's 2 or 3 bytes joined after
//                                          the carried bits, in a window of at
//                                          most 29 bits: one multiplication puts
//                                          each field at the top of its lane.
//   top        13-27, 29-31, signed 32,    the pair's 3 to 8 bytes at the top of
//              where held <= 32 + W        64 bits: field J's carried bits come
//                                          from the previous pair's bytes, and
//                                          one shift puts field J + 1 at the top
//                                          of the high lane.
//   top_split  where held > 32 + W: 27     as `top`, but that shift would move
//              with 5 bits carried, 29     the pair's bits from 32 + W on (from
//              with 1 or 7, 30 with 1 or   field J's first) into the low lane,
//              2, 31 with 1, 3 or 5,       over field J: the high lane is
//              signed 32 with 1 to 7       shifted down to 32 bits alone
//                                          instead.
//
// Single fields and window keep the bits carried from one field or pair to
// the next in the latest bytes joined low; byte_pair has nothing carried; top
// and top_split keep the latest pair's bytes at the top of 64 bits
// (`carry_of`). From 13 bits on, a pair with its carried bits needs more than
// 32 bits at some phase, and every pair of such a width passes its bits on in
// the top forms' layout. One layout per width is a choice, not a necessity:
// at width 16, phase 0, every pair holds exactly 32 bits.
enum class form { single, byte_pair, window, top, top_split };

// The form of the pair J and J + 1 (J even); at the single widths, both
// fields are made alone.
template <unsigned W, bool Signed, unsigned P, unsigned J>
constexpr form form_of() {
  static_assert(J % 2 == 0, "a pair begins at an even field");
  if (W < 8 || W > 32 || W == 28 || (W == 32 && !Signed)) return form::single;
  if (W == 8 && in_pair<W, P, J>::carried == 0) return form::byte_pair;
  if (W <= 12) return form::window;
  return in_pair<W, P, J>::held <= 32 + W ? form::top : form::top_split;
}

// The forms that keep the latest pair's bytes at the top of 64 bits.
constexpr bool at_top(form f) { return f == form::top || f == form::top_split; }

// How a group loop keeps the bits carried from one field or pair to the
// next: the latest bytes joined low, in an Acc (which byte_pair, carrying
// nothing, leaves at zero); or the latest pair's bytes at the top of 64
// bits, the carried bits from bit `shift` up.
template <typename Acc, bool Signed, unsigned W, unsigned P>
struct carry_of {
  static constexpr bool top = at_top(form_of<W, Signed, P, 0>());
  static_assert(at_top(form_of<W, Signed, P, 2>()) == top &&
                at_top(form_of<W, Signed, P, 4>()) == top &&
                at_top(form_of<W, Signed, P, 6>()) == top);
  using type = std::conditional_t<top, uint64_t, Acc>;
  static constexpr unsigned shift = top ? carried_from<W, P, 0> : 0;
};

// Field J alone. The bits carried into it are the low bits of the byte
// fetched last, so its window is `carry` (the latest bytes, joined) shifted
// by a constant, followed by its own bytes: no field waits on the shifts of
// the one before it. The field is the top W of the window's low `held` bits.
template <typename Acc, bool Signed, unsigned W, unsigned P, unsigned J>
VK_INLINE void group_step(const unsigned char* next, Acc& carry, unsigned char* out) {
  using F = in_group<W, P, J>;
  using S = std::make_signed_t<Acc>;
  constexpr unsigned A = acc_bits<Acc>;
  constexpr unsigned held = F::held;
  static_assert(held <= A && held >= W);
  Acc window = carry;
  if constexpr (F::fetch > 0) {
    carry = join<Acc, F::fetch>(next + F::fetch_index);
    if constexpr (F::carried > 0) {
      window = static_cast<Acc>(window << (8 * F::fetch)) | carry;
    } else {
      window = carry;
    }
  }
  // Bits of `window` above the low `held` are left over from earlier fields.
  constexpr bool clean = held == A || (F::fetch > 0 && F::carried == 0);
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

// The byte_pair form: the two bytes as loaded (the first low), multiplied by
// 2^24 + 2^48. The product by 2^24 puts the first at the top of the low lane
// (bits 24 to 31) and the second at bits 32 to 39, the one by 2^48 the first
// at bits 48 to 55 and the second at the top of the high lane (56 to 63).
// The copies do not overlap, and both extra ones lie in the high lane below
// its field, where the shift drops them. The factor goes through `opaque` so
// that the product stays one multiplication rather than shifts and adds.
template <unsigned W, unsigned P, unsigned J>
VK_INLINE uint64_t byte_pair_lanes(const unsigned char* next) {
  using F = in_pair<W, P, J>;
  static_assert(W == 8 && F::carried == 0 && F::fetch == 2);
  const uint64_t pair = load<uint16_t>(next + F::fetch_index);
  return pair * opaque((uint64_t{1} << 24) + (uint64_t{1} << 48));
}

// The window form: the pair's two or three bytes joined after the carried
// bits, and `carry` their join. Two bytes are swapped in place (the load
// leaves the upper bits zero, which the compiler would otherwise clear again
// after the swap). The window has at most 32 bits, the fields at the top of
// its low `held`, so its two shifted copies do not overlap and one
// multiplication (the factor hidden as in `byte_pair_lanes`) makes both: the
// first puts field J at the top of the low lane, the second field J + 1 at
// the top of the high one, and what the first leaves in the high lane lies
// below that lane's field.
template <unsigned W, unsigned P, unsigned J>
VK_INLINE uint64_t window_lanes(const unsigned char* next, uint32_t& carry) {
  using F = in_pair<W, P, J>;
  static_assert(W <= velkrona::accumulator32_widths,
                "the window widths' carry is the 32-bit accumulator's");
  static_assert(F::held <= 32 && F::fetch <= 3);
  uint32_t joined;
  if constexpr (F::fetch == 2) {
    joined = load<uint16_t>(next + F::fetch_index);
    asm("rolw $8, %w0" : "+r"(joined));
  } else {
    joined = join<uint32_t, F::fetch>(next + F::fetch_index);
  }
  const uint32_t window = (carry << (8 * F::fetch)) | joined;
  carry = joined;
  return window * opaque((uint64_t{1} << (32 - F::held)) + (uint64_t{1} << (64 - F::held + W)));
}

// The low lane of the top forms: field J's carried bits, the lowest of
// `carry` (from bit `carried_from` up), moved to the top of the lane and
// followed by the top of `bytes`, the pair's own.
template <unsigned W, unsigned P, unsigned J>
VK_INLINE uint32_t top_low_lane(uint64_t bytes, uint64_t carry) {
  using F = in_pair<W, P, J>;
  uint32_t low = static_cast<uint32_t>(bytes >> (32 + F::carried));
  if constexpr (F::carried > 0) {
    constexpr int to_lane = 32 - int(F::carried) - int(carried_from<W, P, J>);
    if constexpr (to_lane >= 0) {
      low |= static_cast<uint32_t>(carry << to_lane);
    } else {
      low |= static_cast<uint32_t>(carry >> -to_lane);
    }
  }
  return low;
}

// The top form: `bytes` shifted left by W - carried puts field J + 1 at the
// top of the high lane. As held <= 32 + W, the bytes' lowest bit lands at or
// above bit 32, so only zeros move into the low lane.
template <unsigned W, unsigned P, unsigned J>
VK_INLINE uint64_t top_lanes(const unsigned char* next, uint64_t& carry) {
  using F = in_pair<W, P, J>;
  static_assert(F::held <= 32 + W);
  const uint64_t bytes = join_top<F::fetch>(next + F::fetch_index);
  const uint32_t low = top_low_lane<W, P, J>(bytes, carry);
  carry = bytes;
  return low | (bytes << (W - F::carried));
}

// The top_split form: the high lane taken alone, by a shift right to 32
// bits, and put above the low one.
template <unsigned W, unsigned P, unsigned J>
VK_INLINE uint64_t top_split_lanes(const unsigned char* next, uint64_t& carry) {
  using F = in_pair<W, P, J>;
  static_assert(F::held > 32 + W);
  const uint64_t bytes = join_top<F::fetch>(next + F::fetch_index);
  const uint32_t low = top_low_lane<W, P, J>(bytes, carry);
  carry = bytes;
  const uint32_t high = static_cast<uint32_t>(bytes >> (32 - W + F::carried));
  return low | (uint64_t{high} << 32);
}

// A pair's two fields, each at the top of its 32-bit lane in `lanes`, made
// and stored at out and out + 8. The conversion reads each lane as signed,
// so an unsigned field must leave the lane's top bit clear: it has at most
// 31 bits.
template <bool Signed, unsigned W>
VK_INLINE void store_pair(uint64_t lanes, unsigned char* out) {
  static_assert(W <= 31 || (Signed && W == 32));
  __m128i fields = _mm_cvtsi64_si128(static_cast<long long>(lanes));
  if constexpr (Signed) {
    fields = _mm_srai_epi32(fields, 32 - W);
  } else {
    fields = _mm_srli_epi32(fields, 32 - W);
  }
  __m128d values = _mm_cvtepi32_pd(fields);
  store_double(out, _mm_cvtsd_f64(values));
  // Hidden between the stores, so that the compiler cannot merge them into
  // one 16-byte store: each value gets its own 8-byte store.
  values = opaque(values);
  store_double(out + 8, _mm_cvtsd_f64(_mm_unpackhi_pd(values, values)));
}

// Field J of a group, in its form; a pair's second field is made with the
// first.
template <typename Acc, bool Signed, unsigned W, unsigned P, unsigned J>
VK_INLINE void group_field(const unsigned char* next,
                           typename carry_of<Acc, Signed, W, P>::type& carry, unsigned char* out) {
  constexpr form f = form_of<W, Signed, P, J - J % 2>();
  if constexpr (f == form::single) {
    group_step<Acc, Signed, W, P, J>(next, carry, out);
  } else if constexpr (J % 2 == 0) {
    // The pair starts from field J's own bytes, and with the carried bits
    // they hold both fields.
    static_assert(in_group<W, P, J>::fetch > 0 && in_pair<W, P, J>::held >= 2 * W);
    uint64_t lanes;
    if constexpr (f == form::byte_pair) {
      lanes = byte_pair_lanes<W, P, J>(next);
    } else if constexpr (f == form::window) {
      lanes = window_lanes<W, P, J>(next, carry);
    } else if constexpr (f == form::top) {
      lanes = top_lanes<W, P, J>(next, carry);
    } else {
      lanes = top_split_lanes<W, P, J>(next, carry);
    }
    store_pair<Signed, W>(lanes, out + 8 * J);
  }
}

// `groups` groups of eight fields, the first beginning at bit P of a byte;
// the accumulator then holds that byte's low bits, the ones carried into the
// group's first field.
template <typename Acc, bool Signed, unsigned W, unsigned P, std::size_t... J>
VK_INLINE void group_loop(accumulator<Acc>& a, unsigned char*& out, unsigned groups,
                          std::index_sequence<J...>) {
  constexpr unsigned A = acc_bits<Acc>;
  constexpr unsigned carried = in_group<W, P, 0>::carried;
  constexpr unsigned shift = carry_of<Acc, Signed, W, P>::shift;
  typename carry_of<Acc, Signed, W, P>::type carry = 0;
  if constexpr (carried > 0) {
    carry = static_cast<decltype(carry)>(a.bits >> (A - carried)) << shift;
  }
  const unsigned char* next = a.next;
#pragma GCC unroll 1
  for (unsigned g = 0; g < groups; ++g, next += W, out += 64) {
    (group_field<Acc, Signed, W, P, static_cast<unsigned>(J)>(next, carry, out), ...);
  }
  a.next = next;
  a.bits = 0;
  if constexpr (carried > 0) a.bits = static_cast<Acc>((carry >> shift) << (A - carried));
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
