// The instruction set every library source is built for: baseline x86-64,
// whose only vector extension is SSE2. The routines run on any x86-64
// processor without asking it what it supports, so a build that would let
// the compiler (or an intrinsic) use anything beyond SSE2 stops here. The
// list covers what GCC and Clang define for -march levels x86-64-v2 to v4
// and for processors such as alderlake, sapphirerapids, amdfam10 and bdver4.
#pragma once

#if !defined(__x86_64__) || !defined(__SSE2__)
#error "Velkrona is built for x86-64 with SSE2"
#endif

#if defined(__SSE3__) || defined(__SSSE3__) || defined(__SSE4_1__) || defined(__SSE4_2__) || \
    defined(__SSE4A__)
#error "Velkrona is for baseline x86-64, SSE2 only: this build enables SSE3, SSSE3 or SSE4"
#elif defined(__AVX__) || defined(__AVX2__) || defined(__AVX512F__) || defined(__AVX512CD__) || \
    defined(__AVX512VL__) || defined(__AVX512BW__) || defined(__AVX512DQ__) ||                  \
    defined(__AVX512FP16__) || defined(__AVX10_1__) || defined(__AVXVNNI__) ||                  \
    defined(__AVXIFMA__) || defined(__AVXVNNIINT8__) || defined(__AVXNECONVERT__) ||            \
    defined(__AMX_TILE__)
#error "Velkrona is for baseline x86-64, SSE2 only: this build enables AVX, AVX2, AVX-512 or AMX"
#elif defined(__FMA__) || defined(__FMA4__) || defined(__XOP__) || defined(__F16C__)
#error "Velkrona is for baseline x86-64, SSE2 only: this build enables FMA, FMA4, XOP or F16C"
#elif defined(__POPCNT__) || defined(__LZCNT__) || defined(__ABM__) || defined(__BMI__) || \
    defined(__BMI2__) || defined(__TBM__) || defined(__ADX__) || defined(__MOVBE__)
#error "Velkrona is for baseline x86-64, SSE2 only: this build enables POPCNT, LZCNT, BMI or MOVBE"
#elif defined(__AES__) || defined(__PCLMUL__) || defined(__SHA__) || defined(__GFNI__) || \
    defined(__VAES__) || defined(__VPCLMULQDQ__) || defined(__CRC32__)
#error "Velkrona is for baseline x86-64, SSE2 only: this build enables AES, SHA, GFNI or CRC32"
#elif defined(__LAHF_SAHF__) || defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16) || \
    defined(__XSAVE__) || defined(__3dNOW__) || defined(__PRFCHW__)
#error "Velkrona is for baseline x86-64, SSE2 only: this build enables SAHF, CX16, XSAVE or 3DNow!"
#endif
