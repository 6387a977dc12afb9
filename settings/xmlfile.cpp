#include "settings/xmlfile.h"
#include "settings/xmltree.h"
#include "settings/xmlpriv.h"
#include "foundation/format.h"
#include <stdlib.h>

namespace {

// A UTF-16 little-endian file (the settings format) is parsed where it was read, after its mark:
// one buffer instead of a read buffer and a converted copy. Null for the other formats.
wchar_t* ReadUtf16Le(const wchar_t* path, size_t& block)
{
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size;
    wchar_t* text = nullptr;
    unsigned char mark[2];
    DWORD got = 0;
    if (GetFileSizeEx(h, &size) && size.QuadPart >= 2 && size.QuadPart < 0x7FFFFFF0 &&
        ReadFile(h, mark, 2, &got, nullptr) && got == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        DWORD n = (DWORD)size.QuadPart - 2;
        text = (wchar_t*)xmlpriv::TakeBlock((size_t)n / 2 * sizeof(wchar_t) + sizeof(wchar_t), block);
        if (text && (!n || (ReadFile(h, text, n / 2 * 2, &got, nullptr) && got == n / 2 * 2)))
            text[n / 2] = 0;
        else {
            xmlpriv::GiveBlock(text, block);
            text = nullptr;
        }
    }
    CloseHandle(h);
    return text;
}

} // namespace

int ReadTreeFromFile(XmlTree& tree, const wchar_t* path)
{
    if (!path)
        return 0;
    size_t block = 0;
    wchar_t* fast = ReadUtf16Le(path, block);
    if (fast)
        return xmlpriv::ParseOwned(tree, fast, block);   // the tree keeps the text
    wchar_t* text = OvFile::ReadText(path);
    if (!text)
        return 0;
    const wchar_t* p = text;
    int ok = tree.Get(nullptr, p);
    OvFile::FreeText(text);
    return ok;
}

int WriteTreeToFile(XmlTree& tree, const wchar_t* path, OvFileTextFmt fmt)
{
    if (!path || !path[0])
        return 0;
    wchar_t* cursor = nullptr;
    unsigned n = tree.Put(cursor);
    wchar_t* buf = (wchar_t*)malloc((size_t)n * sizeof(wchar_t));
    if (!buf) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    cursor = buf;
    tree.Put(cursor);
    // A failed write must not destroy the previous file: write beside it, then replace.
    wchar_t tmp[MAX_PATH + 16];
    int ok = FormatStr(tmp, MAX_PATH + 16, L"%s.%lu.tmp", path, GetCurrentProcessId()) > 0 &&
             wcslen(tmp) < MAX_PATH + 15 && OvFile::WriteText(tmp, buf, fmt);
    free(buf);
    if (ok && !MoveFileExW(tmp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD e = GetLastError();
        DeleteFileW(tmp);
        SetLastError(e);
        return 0;
    }
    if (!ok) {
        DWORD e = GetLastError();
        DeleteFileW(tmp);
        SetLastError(e);
    }
    return ok;
}
