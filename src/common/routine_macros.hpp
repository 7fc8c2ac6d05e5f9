// Names of the routines made for one shape, and the lines of the generated
// lists. A list names its routines one line for each width and count
// (array unpackers) or each width (readers):
//
//   VK_UNPACK(W, N)           N W-bit fields, both signednesses
//   VK_UNPACK_UNSIGNED(W, N)  N unsigned W-bit fields only
//   VK_ZERO(N)                N fields of width 0: one routine
//   VK_ID(W)                  the W-bit field extractors
//   VK_ID0()                  the one extractor of width 0
//   VK_UNWRAP(W)              the W-bit counter unwrappers
//
// and each line stands for one routine for every bit offset 0 to 7. A source
// defines VK_UNPACK_ONE(S, W, N, B), VK_ZERO, VK_ID_ONE(W, B), VK_ID0 and
// VK_UNWRAP_ONE(W, B) to declare, define or tabulate one routine, then
// includes a list.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define VK_HIDDEN
#define VK_HIDDEN_BEGIN
#define VK_HIDDEN_END
#else
#define VK_HIDDEN __attribute__((visibility("hidden")))
#define VK_HIDDEN_BEGIN _Pragma("GCC visibility push(hidden)")
#define VK_HIDDEN_END _Pragma("GCC visibility pop")
#endif

#define VK_SIGNED_u false
#define VK_SIGNED_s true

#define VK_UNPACK_NAME(S, W, N, B) unpack_##S##W##_x##N##_at##B
#define VK_ZERO_NAME(N) unpack_zero_x##N
#define VK_ID_NAME(W, B) unpack_id_##W##_at##B
#define VK_ID0_NAME unpack_id_0
#define VK_UNWRAP_NAME(W, B) unwrap_##W##_at##B

// clang-format off
#define VK_EACH_OFFSET(M, ...)                                                              \
  M(__VA_ARGS__, 0)                                                                         \
  M(__VA_ARGS__, 1) M(__VA_ARGS__, 2) M(__VA_ARGS__, 3) M(__VA_ARGS__, 4) M(__VA_ARGS__, 5) \
      M(__VA_ARGS__, 6) M(__VA_ARGS__, 7)
// clang-format on

#define VK_UNPACK_UNSIGNED(W, N) VK_EACH_OFFSET(VK_UNPACK_ONE, u, W, N)
#define VK_UNPACK(W, N) VK_UNPACK_UNSIGNED(W, N) VK_EACH_OFFSET(VK_UNPACK_ONE, s, W, N)
#define VK_ID(W) VK_EACH_OFFSET(VK_ID_ONE, W)
#define VK_UNWRAP(W) VK_EACH_OFFSET(VK_UNWRAP_ONE, W)

// The three kinds of routine, for declarations: `velkrona::unpack_routine f;`.
namespace velkrona {
using unpack_routine = void(const unsigned char* source, double* destination, uint64_t param);
using id_routine = uint8_t(const unsigned char* source);
using unwrap_routine = uint64_t(const unsigned char* source, uint64_t previous);
}  // namespace velkrona

// Definitions.
#define VK_UNPACK_SIGNATURE(name) \
  void name(const unsigned char* source, double* destination, uint64_t param)
#define VK_ID_SIGNATURE(name) uint8_t name(const unsigned char* source)
#define VK_UNWRAP_SIGNATURE(name) uint64_t name(const unsigned char* source, uint64_t previous)
