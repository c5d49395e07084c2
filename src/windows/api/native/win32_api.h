// The Windows types, constants and structures the library uses, taken from
// the platform's own headers when building for Windows.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
// winsock2.h must come before windows.h, which would otherwise pull in the
// old winsock.h.
#include <iphlpapi.h>
#include <windows.h>
#include <winioctl.h>
