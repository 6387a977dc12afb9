/*
 * Wraps the system clipboard. A Clipboard object opens it on construction and closes it on
 * destruction or Close, and the writing and reading methods rely on that open state, since the
 * system hands out or takes clipboard data only while it is open. Text reading goes through
 * MeasureText and CopyText: they lock the clipboard's block, count its characters up to the
 * terminator or the block's end, and copy only into a buffer large enough for all of them. GetText
 * is the one reader that opens and closes the clipboard itself.
 */
#include "shell/clipboard.h"
#include <string.h>

Clipboard::Clipboard() : bOpened(OpenClipboard(nullptr) ? 1 : 0) {}
Clipboard::Clipboard(HWND owner) : bOpened(OpenClipboard(owner) ? 1 : 0) {}
Clipboard::~Clipboard() { Close(); }
int Clipboard::IsOpen() const { return bOpened; }

void Clipboard::Close()
{
    if (bOpened)
        CloseClipboard();
    bOpened = 0;
}

int Clipboard::Clear() { return bOpened && EmptyClipboard(); }
int Clipboard::IsDataAvailable(UINT format) { return IsClipboardFormatAvailable(format) ? 1 : 0; }
int Clipboard::IsTextAvailable() { return IsDataAvailable(CF_UNICODETEXT); }
UINT Clipboard::GetTextFormat() { return CF_UNICODETEXT; }

int Clipboard::AddData(UINT format, const void* bytes, SIZE_T count)
{
    // SetClipboardData takes a movable block; a count of 0 still asks for one byte so that a real
    // block is handed over.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, count ? count : 1);
    if (!mem)
        return 0;
    void* p = GlobalLock(mem);
    if (!p) {
        GlobalFree(mem);
        return 0;
    }
    if (count && bytes)
        memcpy(p, bytes, count);
    GlobalUnlock(mem);
    // On success the system owns the block, so it is freed here only when the hand-over fails.
    if (!SetClipboardData(format, mem)) {
        GlobalFree(mem);
        return 0;
    }
    return 1;
}

int Clipboard::AddStr(const wchar_t* text)
{
    if (!text)
        text = L"";
    return AddData(CF_UNICODETEXT, text, (wcslen(text) + 1) * sizeof(wchar_t));
}

SIZE_T Clipboard::GetData(UINT format, void* buffer, SIZE_T count)
{
    HGLOBAL mem = GetClipboardData(format);
    if (!mem || !buffer)
        return 0;
    SIZE_T size = GlobalSize(mem);
    const void* p = GlobalLock(mem);
    if (!p)
        return 0;
    // Copies the smaller of the caller's count and the block size: a 100-byte buffer against a
    // 64-byte block copies 64 bytes.
    SIZE_T n = count < size ? count : size;
    memcpy(buffer, p, n);
    GlobalUnlock(mem);
    return n;
}

namespace {

// Characters of the clipboard's Unicode text with the terminator, counted within its block;
// text points at the locked block (unlock mem afterwards) when not null.
unsigned MeasureText(HGLOBAL mem, const wchar_t** text)
{
    *text = nullptr;
    if (!mem)
        return 0;
    SIZE_T chars = GlobalSize(mem) / sizeof(wchar_t);
    const wchar_t* p = (const wchar_t*)GlobalLock(mem);
    if (!p)
        return 0;
    SIZE_T n = 0;
    // Stops at the first zero or at the block's end: a 10-byte block holding "abc" and a zero
    // gives n 3 and a result of 4.
    while (n < chars && p[n])
        ++n;
    *text = p;
    // A block without a terminator counts one for the terminator the copy adds.
    return (unsigned)(n + 1);
}

unsigned CopyText(HGLOBAL mem, wchar_t* buffer, unsigned capacity, bool measureOnly)
{
    const wchar_t* text;
    unsigned n = MeasureText(mem, &text);
    if (!text)
        return 0;
    unsigned result = n;
    if (!measureOnly && buffer) {
        // The whole text with its terminator must fit. A result of 5 needs capacity 5, copies 4
        // characters and writes the zero at index 4; capacity 4 writes nothing and returns 0.
        if (capacity >= n) {
            memcpy(buffer, text, (n - 1) * sizeof(wchar_t));
            buffer[n - 1] = 0;
        } else {
            result = 0;
        }
    }
    GlobalUnlock(mem);
    return result;
}

} // namespace

unsigned Clipboard::GetStrSize()
{
    return CopyText(GetClipboardData(CF_UNICODETEXT), nullptr, 0, true);
}

unsigned Clipboard::GetStr(wchar_t* buffer, unsigned capacity)
{
    return CopyText(GetClipboardData(CF_UNICODETEXT), buffer, capacity, buffer == nullptr);
}

unsigned Clipboard::GetText(wchar_t* buffer, unsigned capacity)
{
    // Checks availability before opening the clipboard; with no text, a buffer that has room is
    // left holding an empty string.
    if (!IsTextAvailable()) {
        if (buffer && capacity)
            buffer[0] = 0;
        return 0;
    }
    // Opened with no owner and closed when clip goes out of scope at either return below.
    Clipboard clip;
    if (!clip.IsOpen())
        return 0;
    return CopyText(GetClipboardData(CF_UNICODETEXT), buffer, capacity, capacity == 0);
}
