// Late binding to a library that may be absent.
#pragma once
#include "foundation/api.h"

class ZELVN_API DLL_Loader {
public:
    DLL_Loader(const wchar_t* name = nullptr, int fromOwnFolder = 1);
    virtual ~DLL_Loader();

    int Load(const wchar_t* name, int fromOwnFolder);
    FARPROC GetAPI(const char* name) const;
    void Unload();
    HMODULE GetHandle() const;

private:
    DLL_Loader(const DLL_Loader&) = delete;
    DLL_Loader& operator=(const DLL_Loader&) = delete;
    HMODULE module;
};
