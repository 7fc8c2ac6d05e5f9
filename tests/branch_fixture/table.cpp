// A module the exports check must reject, with the library's three names: a
// switch the compiler makes into a jump table (here), and in prologues.cpp a
// prologue's data the check must skip beside jumps it must not.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) uint64_t find_unpack(uint64_t k, uint64_t x) {
  switch (k) {
    case 0: return x * 3 + 1;
    case 1: return x ^ 0x5555;
    case 2: return x << 7;
    case 3: return x / 7;
    case 4: return x - 99;
    case 5: return x * x;
    case 6: return ~x;
    case 7: return x >> 3;
    default: return 0;
  }
}
