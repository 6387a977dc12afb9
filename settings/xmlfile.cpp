#include "settings/xmlfile.h"
#include "settings/xmltree.h"
#include "foundation/format.h"
#include <stdlib.h>

int ReadTreeFromFile(XmlTree& tree, const wchar_t* path)
{
    if (!path)
        return 0;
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
