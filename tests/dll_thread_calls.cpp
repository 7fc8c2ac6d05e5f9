// Velkrona.dll as the Windows loader records it. Once the module is loaded,
// its entry has turned thread attach and detach notifications off: the
// loader's record of the module carries the flag that says so. The entry
// accepts the load every time, a second load after an unload included.
#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <cstdio>

namespace {

// The loader's list head and one module record, as far as this check reads
// them (64-bit layout).
struct loader_data {
  ULONG length;
  BOOLEAN initialized;
  PVOID ss_handle;
  LIST_ENTRY in_load_order;
};

struct module_record {
  LIST_ENTRY in_load_order;
  LIST_ENTRY in_memory_order;
  LIST_ENTRY in_initialization_order;
  PVOID dll_base;
  PVOID entry_point;
  ULONG size_of_image;
  UNICODE_STRING full_name;
  UNICODE_STRING base_name;
  ULONG flags;
};
static_assert(offsetof(loader_data, in_load_order) == 0x10);
static_assert(offsetof(module_record, dll_base) == 0x30);
static_assert(offsetof(module_record, flags) == 0x68);

constexpr ULONG no_thread_calls = 0x00040000;

// The process's PEB, from its slot in the thread's TEB (read directly: GCC
// takes the toolchain's segment-read helper for an access at address 0x60).
const PEB* process_block() {
  const PEB* peb;
  asm("movq %%gs:0x60, %0" : "=r"(peb));
  return peb;
}

// The record whose DllBase is the module, in load order; null if none.
const module_record* record_of(HMODULE module) {
  auto* ldr = reinterpret_cast<const loader_data*>(process_block()->Ldr);
  const LIST_ENTRY* head = &ldr->in_load_order;
  for (const LIST_ENTRY* e = head->Flink; e != head; e = e->Flink) {
    auto* r = reinterpret_cast<const module_record*>(e);
    if (r->dll_base == module) return r;
  }
  return nullptr;
}

bool load_and_check(int round) {
  HMODULE module = LoadLibraryA("Velkrona.dll");
  if (!module) {
    std::fprintf(stderr, "load %d: LoadLibrary failed (error %lu)\n", round, GetLastError());
    return false;
  }
  bool ok = true;
  const module_record* r = record_of(module);
  if (!r) {
    std::fprintf(stderr, "load %d: no loader record has DllBase %p\n", round, (void*)module);
    ok = false;
  } else if (!(r->flags & no_thread_calls)) {
    std::fprintf(stderr, "load %d: thread calls are on (record flags 0x%08lx)\n", round, r->flags);
    ok = false;
  } else {
    std::printf("load %d: record flags 0x%08lx, thread calls off\n", round, r->flags);
  }
  if (!FreeLibrary(module)) {
    std::fprintf(stderr, "load %d: FreeLibrary failed (error %lu)\n", round, GetLastError());
    ok = false;
  }
  if (GetModuleHandleA("Velkrona.dll")) {
    std::fprintf(stderr, "load %d: the module stays loaded after FreeLibrary\n", round);
    ok = false;
  }
  return ok;
}

}  // namespace

int main() {
  bool ok = true;
  for (int round = 1; round <= 2; ++round) ok = load_and_check(round) && ok;
  return ok ? 0 : 1;
}
