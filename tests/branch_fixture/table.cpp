// A module the exports check must reject, with the library's three names: a
// switch the compiler makes into a jump table (here), and in the shared
// object's prologues.cpp a prologue's data the check must skip beside jumps
// it must not, in the DLL's dll_branches.cpp indirect jumps and calls through
// a register, through the module's own data and through the import address
// table. The DLL names its exports in its module definition file.
#include <cstdint>

#ifdef _WIN32
#define FIXTURE_EXPORT
#else
#define FIXTURE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" FIXTURE_EXPORT uint64_t find_unpack(uint64_t k, uint64_t x) {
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
