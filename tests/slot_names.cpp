// Prints how many slots the lookups return, then for every one the name of
// the routine the slot must hold and the routine's offset from the module's
// base, so that a script can check them against the module's symbol table.
#include <cinttypes>
#include <cstdio>

#include "support/library.hpp"
#include "support/shapes.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

uintptr_t module_base() {
#if defined(_WIN32)
  return reinterpret_cast<uintptr_t>(GetModuleHandleA("Velkrona.dll"));
#else
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(vt::lib().find_unpack), &info);
  return reinterpret_cast<uintptr_t>(info.dli_fbase);
#endif
}

void print(const char* name, const void* routine, uintptr_t base) {
  std::printf("%s %" PRIxPTR "\n", name, reinterpret_cast<uintptr_t>(routine) - base);
}

}  // namespace

int main() {
  const vt::library& l = vt::lib();
  const uintptr_t base = module_base();
  char name[64];
  unpack_param word;
  std::printf("slots: %u\n",
              vt::filled_slots() + vt::extractor_slots + vt::unwrappers + vt::generic_routines);
  for (const vt::shape& s : vt::table_shapes()) {
    const unpack_fn f = l.find_unpack(s.count, s.width, s.is_signed, s.offset, &word);
    if (s.width == 1 && s.is_signed) continue;  // null: checked by the unit tests
    if (s.width == 0) {
      std::snprintf(name, sizeof name, "unpack_zero_x%u", s.count);
    } else {
      std::snprintf(name, sizeof name, "unpack_%s", vt::name_of(s).c_str());
    }
    print(name, reinterpret_cast<const void*>(f), base);
  }
  for (int w = 0; w <= 8; ++w) {
    for (int b = 0; b < 8; ++b) {
      if (w == 0) {
        std::snprintf(name, sizeof name, "unpack_id_0");
      } else {
        std::snprintf(name, sizeof name, "unpack_id_%d_at%d", w, b);
      }
      print(name, reinterpret_cast<const void*>(l.find_unpack_id(w, b)), base);
    }
  }
  for (int w = 8; w <= 32; ++w) {
    for (int b = 0; b < 8; ++b) {
      std::snprintf(name, sizeof name, "unwrap_%d_at%d", w, b);
      print(name, reinterpret_cast<const void*>(l.find_unwrap(w, b)), base);
    }
  }
  print("unpack_loop_zero", reinterpret_cast<const void*>(l.find_unpack(9, 0, 0, 0, &word)), base);
  print("unpack_loop_s32", reinterpret_cast<const void*>(l.find_unpack(100, 12, 1, 4, &word)),
        base);
  print("unpack_loop_u32", reinterpret_cast<const void*>(l.find_unpack(65, 8, 0, 0, &word)), base);
  print("unpack_loop_s64", reinterpret_cast<const void*>(l.find_unpack(33, 32, 1, 0, &word)), base);
  print("unpack_loop_u64", reinterpret_cast<const void*>(l.find_unpack(1, 40, 0, 0, &word)), base);
  return 0;
}
