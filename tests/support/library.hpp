// The library under test, loaded the way a caller loads it: the shared
// object by dlopen, Velkrona.dll by LoadLibrary, the lookups found by name.
#pragma once

#include "velkrona.h"

namespace vt {

// The lookups with the types the public header gives them.
struct library {
  decltype(&::find_unpack) find_unpack;
  decltype(&::find_unpack_id) find_unpack_id;
  decltype(&::find_unwrap) find_unwrap;
};

// Loads the library once; aborts the test program if it cannot.
const library& lib();

// The lookup exported under ordinal n (1 to 3), or null where the platform
// has no ordinals.
void* export_by_ordinal(int n);

}  // namespace vt
