// The DLL's entry point, called by the loader itself: the module is linked
// without the C run-time's start-up code, since it has nothing for that code
// to initialise (its tables are constant data and it has no constructors),
// and that code would give the image a static TLS directory, for which the
// loader refuses to turn thread notifications off.
//
// On process attach it asks the loader not to report thread attach and
// detach, since the module keeps nothing per thread; it never refuses to load
// or unload, and unloading releases nothing.
#include "../common/baseline.hpp"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
