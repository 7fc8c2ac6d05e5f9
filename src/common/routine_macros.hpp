// Names of the routines made for one shape. The generated lists name each
// routine by a macro line; a source defines the macros to declare, define or
// tabulate the routines before it includes a list.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define VK_HIDDEN
#else
#define VK_HIDDEN __attribute__((visibility("hidden")))
#endif

#define VK_SIGNED_u false
#define VK_SIGNED_s true

#define VK_UNPACK_NAME(S, W, N, B) unpack_##S##W##_x##N##_at##B
#define VK_ZERO_NAME(N) unpack_zero_x##N
#define VK_ID_NAME(W, B) unpack_id_##W##_at##B
#define VK_UNWRAP_NAME(W, B) unwrap_##W##_at##B

#define VK_UNPACK_SIGNATURE(name) \
  void name(const unsigned char* source, double* destination, uint64_t param)
#define VK_ID_SIGNATURE(name) uint8_t name(const unsigned char* source)
#define VK_UNWRAP_SIGNATURE(name) uint64_t name(const unsigned char* source, uint64_t previous)
