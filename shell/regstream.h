// A folder's view state kept in a binary registry value and handed out as a memory stream.
#pragma once
#include "foundation/api.h"
#include "settings/regkey.h"
#include <shtypes.h>
#include <objidl.h>

class ZELVN_API RegStream : public RegKey {
public:
    enum { MaxShellSlots = 29 };

    RegStream();
    ~RegStream() override;

    // The shell's own view-stream store: the folder's slot in "StreamMRU", its stream under "Streams".
    int Open(PCIDLIST_ABSOLUTE folder, int kind);
    // The application's own store: "<application root>\<slot>", value named by kind.
    int OpenFileSys(int slot, int kind);
    // A reference for the caller, rewound; forWrite marks the stream to be written back.
    IStream* GetStream(int forWrite);
    // Writes the whole stream back when it was handed out for writing, then forgets it.
    void Close();

    static const wchar_t* GetKindName(int kind);   // "CabView", "ViewView", "ViewView2"; null otherwise
    // The key whose "Explorer\StreamMRU" and "Explorer\Streams" hold the shell's store
    // (null restores "HKCU\Software\Microsoft\Windows\CurrentVersion").
    static void SetShellRoot(const wchar_t* key);
    static const wchar_t* GetShellRoot();

    int nAppSlot;
    int nKind;
    int bModified;
    IStream* pStream;
    int nShellSlot;

protected:
    int LoadValue(const wchar_t* name, int load);
};
