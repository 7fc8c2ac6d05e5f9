/*
 * Maps one block of whole pages and revokes access to its first and last page, which leaves a
 * readable and writable middle. The constructor sets the addresses once, and the destructor gives
 * the whole block back, guards included. A failed mapping or protection call aborts, so a
 * constructed object has both guards in place.
 */
#include "guarded.hpp"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vt {
namespace {

std::size_t page_size() {
#if defined(_WIN32)
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "guarded memory: %s failed\n", what);
  std::abort();
}

}  // namespace

guarded::guarded(std::size_t capacity) {
  const std::size_t page = page_size();
  // Protection works on whole pages, so the capacity is rounded up: with 4096-byte pages, 100
  // becomes (100 + 4095) / 4096 * 4096 = 4096, and 0 stays 0.
  capacity_ = (capacity + page - 1) / page * page;
  mapped_ = page + capacity_ + page;
#if defined(_WIN32)
  void* p = VirtualAlloc(nullptr, mapped_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!p) fail("VirtualAlloc");
  mapping_ = static_cast<unsigned char*>(p);
  DWORD old;
  if (!VirtualProtect(mapping_, page, PAGE_NOACCESS, &old) ||
      !VirtualProtect(mapping_ + page + capacity_, page, PAGE_NOACCESS, &old))
    fail("VirtualProtect");
#else
  void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) fail("mmap");
  mapping_ = static_cast<unsigned char*>(p);
  if (mprotect(mapping_, page, PROT_NONE) != 0 ||
      mprotect(mapping_ + page + capacity_, page, PROT_NONE) != 0)
    fail("mprotect");
#endif
  base_ = mapping_ + page;
  limit_ = base_ + capacity_;
}

guarded::~guarded() {
#if defined(_WIN32)
  // MEM_RELEASE frees the entire reservation and requires a size of 0.
  VirtualFree(mapping_, 0, MEM_RELEASE);
#else
  munmap(mapping_, mapped_);
#endif
}

}  // namespace vt
