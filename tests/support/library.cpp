/*
 * Loads the library on first use and turns its exported names into typed function pointers. lib()
 * resolves each name through required() and symbol(), which get the module from handle(); a
 * function-local static there keeps it, so it is loaded once and stays loaded. A failed load or a
 * missing name aborts, whereas an unknown ordinal gives null.
 */
#include "library.hpp"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vt {
namespace {

#if defined(_WIN32)
HMODULE handle() {
  static HMODULE h = [] {
    HMODULE m = LoadLibraryA("Velkrona.dll");
    if (!m) {
      std::fprintf(stderr, "cannot load Velkrona.dll (error %lu)\n", GetLastError());
      std::abort();
    }
    return m;
  }();
  return h;
}
void* symbol(const char* name) { return reinterpret_cast<void*>(GetProcAddress(handle(), name)); }
#else
void* handle() {
  static void* h = [] {
    // RTLD_NOW binds undefined functions here, so one that cannot be resolved fails the load and
    // not some later call.
    void* m = dlopen(VELKRONA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!m) {
      std::fprintf(stderr, "cannot load %s: %s\n", VELKRONA_LIBRARY_PATH, dlerror());
      std::abort();
    }
    return m;
  }();
  return h;
}
void* symbol(const char* name) { return dlsym(handle(), name); }
#endif

void* required(const char* name) {
  void* p = symbol(name);
  if (!p) {
    std::fprintf(stderr, "the library does not export %s\n", name);
    std::abort();
  }
  return p;
}

}  // namespace

const library& lib() {
  static const library l = {
      reinterpret_cast<decltype(library::find_unpack)>(required("find_unpack")),
      reinterpret_cast<decltype(library::find_unpack_id)>(required("find_unpack_id")),
      reinterpret_cast<decltype(library::find_unwrap)>(required("find_unwrap")),
  };
  return l;
}

void* export_by_ordinal(int n) {
#if defined(_WIN32)
  // GetProcAddress accepts an ordinal in place of a name pointer when the value fits the low 16
  // bits and the rest are zero.
  return reinterpret_cast<void*>(
      GetProcAddress(handle(), reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(n))));
#else
  (void)n;
  return nullptr;
#endif
}

}  // namespace vt
