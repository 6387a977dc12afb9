// A most-recent-first history of strings with a maximum length, kept in one registry value.
#pragma once
#include "foundation/ovlist.h"

class ZELVN_API OvHistList : public OvList {
public:
    OvHistList();
    ~OvHistList() override;

    // Registry value: 32-bit maximum, each entry with its NUL (an empty entry as a line feed),
    // then one more NUL. Reading never goes past the end of the stored value.
    int Load(const wchar_t* valueName, int maxSize);
    int Store();
    void Update(const wchar_t* text, int allowEmpty, int matchCase);
    int GetMaxHistSize() const;
    void SetMaxHistSize(int maxSize);

    static int OvListCallBack(ULONG_PTR data, unsigned code, void* element);

protected:
    const wchar_t* valueName;   // borrowed
    int maxSize;
};
