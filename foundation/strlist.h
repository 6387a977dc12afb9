// A list of owned strings, optionally kept in one registry value under the application root key.
#pragma once
#include "foundation/ovlist.h"

class ZELVN_API StrList : public OvList {
public:
    // valueName is borrowed; null or empty: the list is not kept in the registry.
    explicit StrList(const wchar_t* valueName = nullptr);
    ~StrList() override;

    POS AddHead(const wchar_t* text);
    POS AddTail(const wchar_t* text);
    POS AddHead(wchar_t* text);
    POS AddTail(wchar_t* text);
    const wchar_t* GetNext(POS& pos);
    void ReplaceAt(POS pos, const wchar_t* text);
    POS FindStr(const wchar_t* text, int whole, int ignoreCase);
    POS FindStrExactIgnoreCase(const wchar_t* text);
    POS FindStrExactIgnoreCase(StrList& other);
    int IsDifferent(StrList& other);
    void CopyFrom(StrList& other);
    // Registry value: each string with its NUL, then one more NUL. Empty and null strings are
    // not stored (they would end the list when read back). Load and Store return 0 when the list
    // has no value name or the registry fails; nothing stored loads as an empty list.
    int Load();
    int Store();

    static int OvListCallBack(ULONG_PTR data, unsigned code, void* element);

protected:
    const wchar_t* valueName;
};
