// The DLL's entry function, called by the run-time's start-up code once it
// has initialised the C run-time. The module has nothing to set up per
// thread, so it asks the loader not to report thread attach and detach, and
// it never refuses to load or unload.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
