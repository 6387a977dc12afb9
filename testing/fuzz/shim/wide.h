// Wide-character C functions for a 16-bit wchar_t (-fshort-wchar): the C library's own work on
// 32-bit characters, so every call the sources make is sent to the versions in wide.cpp. Forced
// in front of every source (-include), after the standard headers that would undo the names.
#pragma once
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#ifdef __cplusplus
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <typeinfo>
#include <atomic>
#include <thread>
extern "C" {
#endif
size_t zw_wcslen(const wchar_t* s);
wchar_t* zw_wcschr(const wchar_t* s, wchar_t c);
wchar_t* zw_wmemchr(const wchar_t* s, wchar_t c, size_t n);
int zw_wmemcmp(const wchar_t* a, const wchar_t* b, size_t n);
wchar_t* zw_wmemcpy(wchar_t* d, const wchar_t* s, size_t n);
int zw_wcscmp(const wchar_t* a, const wchar_t* b);
int zw_wcsncmp(const wchar_t* a, const wchar_t* b, size_t n);
int zw_wcsicmp(const wchar_t* a, const wchar_t* b);
int zw_wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n);
#ifdef __cplusplus
}
#endif
#define wcslen zw_wcslen
#define wcschr zw_wcschr
#define wmemchr zw_wmemchr
#define wmemcmp zw_wmemcmp
#define wmemcpy zw_wmemcpy
#define wcscmp zw_wcscmp
#define wcsncmp zw_wcsncmp
#define _wcsicmp zw_wcsicmp
#define _wcsnicmp zw_wcsnicmp
