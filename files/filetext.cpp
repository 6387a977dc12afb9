// Whole-file text in the four formats.
#include "files/ovfile.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// Whole-file text is read into memory twice over; larger files are refused.
const ULONGLONG kMaxTextBytes = 0x3FFFFFFF;

// Rejects empty files with ERROR_EMPTY and files over kMaxTextBytes with ERROR_FILE_TOO_LARGE; on
// success size holds the byte count and the file stays open for the caller.
int OpenText(CoreFile& f, const wchar_t* path, ULONGLONG& size)
{
    if (!f.Open(path, 0))
        return 0;
    LARGE_INTEGER s;
    if (!GetFileSizeEx(f.GetHandle(), &s))
        return 0;
    size = (ULONGLONG)s.QuadPart;
    if (size == 0) {
        SetLastError(ERROR_EMPTY);
        return 0;
    }
    if (size > kMaxTextBytes) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return 0;
    }
    return 1;
}

int Fail(DWORD e)
{
    SetLastError(e);
    return 0;
}

} // namespace

// The wchar_t count to allocate for GetText, terminator included: half the bytes for UTF-16 (the
// mark's slot holds the terminator), the bytes plus one otherwise. Example: a 6-byte UTF-16 file
// gives 3, two characters and the terminator; a one-byte file gives 2.
int OvFile::GetTextSize(const wchar_t* path)
{
    CoreFile f;
    ULONGLONG size = 0;
    if (!OpenText(f, path, size))
        return 0;
    if (size == 1)
        return 2;
    BYTE mark[2];
    if (!f.ReadBin(mark, 2))
        return 0;
    if ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))
        return (int)(size / 2);
    return (int)(size + 1);
}

int OvFile::GetText(const wchar_t* path, wchar_t* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return Fail(ERROR_INVALID_PARAMETER);
    buffer[0] = 0;
    CoreFile f;
    ULONGLONG size = 0;
    if (!OpenText(f, path, size))
        return 0;
    // Two spare bytes leave room for a terminator after the data, one wchar_t or one char wide.
    BYTE* bytes = (BYTE*)malloc((size_t)size + 2);
    if (!bytes)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    DWORD n = (DWORD)size;
    if (!f.ReadBin(bytes, n)) {
        DWORD e = GetLastError();
        free(bytes);
        return Fail(e);
    }
    bytes[n] = bytes[n + 1] = 0;

    int result = 0;
    bool le = n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    bool be = n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
    if (le || be) {
        if (n & 1) {
            // Half a character at the end: not UTF-16 text as written by anyone.
            free(bytes);
            return Fail(ERROR_INVALID_DATA);
        }
        // Swapping each byte pair also turns the FE FF mark into FF FE, so the copy below starts
        // two bytes in either way.
        if (be)
            ReverseUnicodeBytes(bytes, n);
        // chars leaves out the mark; the copy is cut at capacity - 1 while the result still
        // reports the full length plus terminator.
        int chars = (int)(n / 2) - 1;
        int keep = chars < capacity - 1 ? chars : capacity - 1;
        memcpy(buffer, bytes + 2, (size_t)keep * sizeof(wchar_t));
        buffer[keep] = 0;
        result = chars + 1;
    } else {
        bool utf8 = n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
        const char* src = (const char*)bytes + (utf8 ? 3 : 0);
        int srcLen = (int)n - (utf8 ? 3 : 0);
        UINT cp = utf8 ? CP_UTF8 : CP_ACP;
        // A UTF-8 file holding only its mark becomes an empty string.
        if (srcLen == 0) {
            buffer[0] = 0;
            result = 2;
        } else {
            // First call measures, second converts; a failed measure (need 0) returns the
            // conversion's own error.
            int need = MultiByteToWideChar(cp, 0, src, srcLen, nullptr, 0);
            wchar_t* wide = need > 0 ? (wchar_t*)malloc(((size_t)need + 1) * sizeof(wchar_t)) : nullptr;
            if (!wide) {
                DWORD e = need > 0 ? ERROR_NOT_ENOUGH_MEMORY : GetLastError();
                free(bytes);
                return Fail(e);
            }
            int got = MultiByteToWideChar(cp, 0, src, srcLen, wide, need);
            wide[got] = 0;
            int keep = got < capacity - 1 ? got : capacity - 1;
            wmemcpy(buffer, wide, (size_t)keep);
            buffer[keep] = 0;
            free(wide);
            result = got + 1 + 1;   // the converted length with its terminator, plus one
        }
    }
    free(bytes);
    SetLastError(0);
    return result;
}

wchar_t* OvFile::ReadText(const wchar_t* path)
{
    // The file is opened twice, once to size the buffer and once to read it.
    int size = GetTextSize(path);
    if (size <= 0)
        return nullptr;
    wchar_t* text = (wchar_t*)malloc((size_t)size * sizeof(wchar_t));
    if (!text) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!GetText(path, text, size)) {
        DWORD e = GetLastError();
        free(text);
        SetLastError(e);
        return nullptr;
    }
    return text;
}

void OvFile::FreeText(wchar_t* text) { free(text); }

// format must lie between TextFmtAnsi and TextFmtUtf8; a null text writes an empty text, which for
// UTF-16 and UTF-8 is just the byte-order mark.
int OvFile::WriteText(const wchar_t* path, const wchar_t* text, int format)
{
    if (format < TextFmtAnsi || format > TextFmtUtf8)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!text)
        text = L"";
    // The bytes are made before the file is opened: a conversion that fails leaves the file alone.
    size_t chars = wcslen(text);
    // No character takes more than four bytes in any format here, so the byte count stays under
    // kMaxTextBytes and fits a DWORD.
    if (chars > kMaxTextBytes / 4)
        return Fail(ERROR_FILE_TOO_LARGE);
    BYTE* bytes = nullptr;
    DWORD count = 0;
    if (format == TextFmtUnicode || format == TextFmtUnicodeBE) {
        // The count covers the mark and every character, no terminator; for big-endian the
        // little-endian bytes, mark included, are swapped pair by pair.
        count = (DWORD)(chars + 1) * 2;
        bytes = (BYTE*)malloc(count);
        if (!bytes)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        bytes[0] = 0xFF;
        bytes[1] = 0xFE;
        memcpy(bytes + 2, text, chars * 2);
        if (format == TextFmtUnicodeBE)
            ReverseUnicodeBytes(bytes, count);
    } else {
        UINT cp = format == TextFmtUtf8 ? CP_UTF8 : CP_ACP;
        DWORD markLen = format == TextFmtUtf8 ? 3 : 0;
        int need = chars ? WideCharToMultiByte(cp, 0, text, (int)chars, nullptr, 0, nullptr, nullptr) : 0;
        if (chars && need <= 0)
            return 0;
        // The spare byte keeps malloc from getting zero for an empty ANSI text; count leaves it
        // out.
        bytes = (BYTE*)malloc(markLen + (size_t)need + 1);
        if (!bytes)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        if (markLen) {
            bytes[0] = 0xEF;
            bytes[1] = 0xBB;
            bytes[2] = 0xBF;
        }
        if (need)
            WideCharToMultiByte(cp, 0, text, (int)chars, (char*)bytes + markLen, need, nullptr, nullptr);
        count = markLen + (DWORD)need;
    }

    CoreFile f;
    if (!f.Open(path, 1)) {
        DWORD e = GetLastError();
        free(bytes);
        return Fail(e);
    }
    // Cleared so a short write that sets no error can be reported as ERROR_WRITE_FAULT below.
    SetLastError(0);
    DWORD written = 0;
    BOOL ok = ::WriteFile(f.GetHandle(), bytes, count, &written, nullptr);
    free(bytes);
    // After a full write the end of file is set at the current position, cutting off older, longer
    // content.
    if (ok && written == count && !f.SetEndOfFile())
        return 0;
    if (!ok || written != count) {
        if (GetLastError() == 0)
            SetLastError(ERROR_WRITE_FAULT);
        return 0;
    }
    SetLastError(0);
    return 1;
}
