// A mutex, named in the "Global" or "Local" namespace (plain name before Windows 2000).
#pragma once
#include "foundation/api.h"

class ZELVN_API MyMutex {
public:
    // A null name makes an unnamed mutex. A name that does not fit 260 characters with its namespace
    // leaves a null handle (ERROR_FILENAME_EXCED_RANGE).
    MyMutex(int global, const wchar_t* name);
    ~MyMutex();

    // Non-zero when the caller owns the mutex. An abandoned mutex is owned too: then the last error
    // is ERROR_ABANDONED_WAIT_0, as the data it guards may be half changed.
    int Wait(DWORD timeout);
    int Release();
    int IsReady();
    operator void*();

    HANDLE handle;

private:
    MyMutex(const MyMutex&) = delete;
    MyMutex& operator=(const MyMutex&) = delete;
};
