// Export and import markers shared by every public header of the library.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif

#include <windows.h>

#ifdef ZELVN_BUILDING_DLL
#define ZELVN_API __declspec(dllexport)
#else
#define ZELVN_API __declspec(dllimport)
#endif

// Plain exports (rundll32 entry points, C functions) keep their undecorated names.
#define ZELVN_C extern "C" ZELVN_API
