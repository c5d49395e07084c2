// The module entry. The library has nothing to set up or tear down: it keeps
// no state and starts no threads, so every notification is accepted as is.
#include "win32_api.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/) { return TRUE; }
