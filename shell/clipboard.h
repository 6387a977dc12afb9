// The clipboard: opened by the object, closed by its destruction.
#pragma once
#include "foundation/api.h"

class ZELVN_API Clipboard {
public:
    Clipboard();
    explicit Clipboard(HWND owner);
    ~Clipboard();
    int IsOpen() const;
    void Close();
    int Clear();
    static int IsDataAvailable(UINT format);
    static int IsTextAvailable();
    static UINT GetTextFormat();
    int AddData(UINT format, const void* bytes, SIZE_T count);
    int AddStr(const wchar_t* text);
    // Copies at most count bytes, never more than the clipboard's block holds; returns the bytes copied.
    SIZE_T GetData(UINT format, void* buffer, SIZE_T count);
    // Characters with the terminator; a text that does not fit capacity is refused (0, nothing written).
    unsigned GetStr(wchar_t* buffer, unsigned capacity);
    unsigned GetStrSize();
    // Opens and closes the clipboard itself. capacity 0 only measures.
    static unsigned GetText(wchar_t* buffer, unsigned capacity);

protected:
    int bOpened;

private:
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;
};
