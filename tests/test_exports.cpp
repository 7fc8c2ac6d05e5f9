// What the loader sees: the three lookups by name (and on Windows by
// ordinals 1 to 3), and nothing else.
#include <gtest/gtest.h>

#include "support/library.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Finds the library only if it is already loaded, and gives null otherwise, so vt::lib() must run
// first. RTLD_NOLOAD loads nothing but does add a reference, which dlclose drops again; the
// pointer stays valid because the support code keeps its own handle open.
void* by_name(const char* name) {
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("Velkrona.dll"), name));
#else
  void* h = dlopen(VELKRONA_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  void* p = h ? dlsym(h, name) : nullptr;
  if (h) dlclose(h);
  return p;
#endif
}

TEST(Exports, OnlyTheThreeLookups) {
  const auto& l = vt::lib();
  EXPECT_EQ(by_name("find_unpack"), reinterpret_cast<void*>(l.find_unpack));
  EXPECT_EQ(by_name("find_unpack_id"), reinterpret_cast<void*>(l.find_unpack_id));
  EXPECT_EQ(by_name("find_unwrap"), reinterpret_cast<void*>(l.find_unwrap));
  // An unloaded library would give null here too; the three matches above rule that out.
  for (const char* hidden : {"unpack_s12_x32_at4", "unpack_loop_s32", "unpack_zero_x1",
                             "unpack_id_0", "unwrap_8_at0", "DllMain"}) {
    EXPECT_EQ(by_name(hidden), nullptr) << hidden;
  }
}

#if defined(_WIN32)
TEST(Exports, OrdinalsOneToThree) {
  const auto& l = vt::lib();
  EXPECT_EQ(vt::export_by_ordinal(1), reinterpret_cast<void*>(l.find_unpack));
  EXPECT_EQ(vt::export_by_ordinal(2), reinterpret_cast<void*>(l.find_unpack_id));
  EXPECT_EQ(vt::export_by_ordinal(3), reinterpret_cast<void*>(l.find_unwrap));
  // One past the last ordinal, to show that the export table ends at 3.
  EXPECT_EQ(vt::export_by_ordinal(4), nullptr);
}
#endif

}  // namespace
