// VK_INLINE: a function inlined at every call, whatever the optimiser's
// estimate of its size, so that its template arguments and constant
// arguments become constants of the caller's code.
#pragma once

#define VK_INLINE inline __attribute__((always_inline))
