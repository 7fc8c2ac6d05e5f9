// The library under test, loaded the way a caller loads it: the shared
// object by dlopen, Velkrona.dll by LoadLibrary, the lookups found by name.
#pragma once

#include "velkrona.h"

namespace vt {

struct library {
  unpack_fn (*find_unpack)(int32_t, int32_t, int32_t, int32_t, unpack_param*);
  unpack_id_fn (*find_unpack_id)(int32_t, int32_t);
  unwrap_fn (*find_unwrap)(int32_t, int32_t);
};

// Loads the library once; aborts the test program if it cannot.
const library& lib();

// The lookup exported under ordinal n (1 to 3), or null where the platform
// has no ordinals.
void* export_by_ordinal(int n);

}  // namespace vt
