/*
 * Moves one registry key to and from a settings file by way of RegXmlTree. Export reads the whole
 * key below its parent into a tree and writes it as Unicode text. Import parses the file, checks
 * that its first element is that key and that everything under it can be written, and only then
 * deletes the key and recreates it from the tree. The product entry points supply the company key
 * and the product's name.
 */
#include "settings/settingsxfer.h"
#include "settings/regxml.h"
#include "settings/regxmlpriv.h"
#include "settings/regkey.h"
#include "settings/xmlfile.h"
#include "foundation/productinfo.h"
#include "foundation/format.h"
#include "foundation/msgbox.h"
#include <wchar.h>

int ExportKeyToFile(const wchar_t* parentKey, const wchar_t* name, const wchar_t* path)
{
    // A null or empty name or path is refused before any registry access.
    if (!parentKey || !name || !name[0] || !path || !path[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    RegKey parent(parentKey, 0);
    if (!parent.IsReady())
        return 0;
    RegXmlTree tree;
    if (!ReadRegSubKeyToTree(parent, name, tree, nullptr, nullptr, 0))
        return 0;
    return WriteTreeToFile(tree, path, TextFmtUnicode);
}

int ImportKeyFromFile(const wchar_t* parentKey, const wchar_t* name, const wchar_t* path, int quiet)
{
    if (!parentKey || !name || !name[0] || !path || !path[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    RegKey parent(parentKey, 1);
    if (!parent.IsReady())
        return 0;
    RegXmlTree tree;
    tree.SetQuiet(quiet);
    if (!ReadTreeFromFile(tree, path)) {
        // A failed parse may leave no error code, and this gives the caller one.
        if (GetLastError() == 0)
            SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    // Everything is checked before the old key goes: a file that cannot be written whole leaves
    // the settings as they were.
    POS first = tree.GetHeadPos();
    RegXmlTreeItem* item = first ? (RegXmlTreeItem*)tree.GetAt(first) : nullptr;
    wchar_t fileName[256];
    // Only the first top-level element is used; WriteRegSubKeyToNewKey writes just the item at
    // first, so any later siblings are ignored.
    if (!item || !item->IsSubKey() || !item->GetItemName(fileName, 256) || _wcsicmp(fileName, name) != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    item->SetAttrib(L"Name", name);   // the key keeps the product's own spelling
    RegXmlTree* content = (RegXmlTree*)tree.GetChild(first);
    if (content && !CheckRegTree(*content)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    if (!parent.DelSubKey(name))
        return 0;
    return WriteRegSubKeyToNewKey(parent, tree, first);
}

int DoExportOpts(HWND, const wchar_t* path, int)
{
    return ExportKeyToFile(ZELVN_COMPANY_KEY, GetMyProductInfo()->GetName(), path);
}

int DoImportOpts(HWND, const wchar_t* path, int quiet)
{
    return ImportKeyFromFile(ZELVN_COMPANY_KEY, GetMyProductInfo()->GetName(), path, quiet);
}

int CheckImportFileFmtValid(HWND owner, const wchar_t* path, int quiet)
{
    // Shared read and write, so a file held open elsewhere can still be examined.
    HANDLE h = path ? CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr)
                    : INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE)
        return 1;   // the import itself fails and reports
    unsigned char mark[2] = {};
    DWORD got = 0;
    BOOL read = ReadFile(h, mark, 2, &got, nullptr);
    CloseHandle(h);
    // Only the two-byte UTF-16 little-endian mark FF FE counts; a shorter file or other bytes are
    // reported.
    if (read && got == 2 && mark[0] == 0xFF && mark[1] == 0xFE)
        return 1;
    if (!quiet) {
        const wchar_t* product = GetMyProductInfo()->GetName();
        wchar_t other[64];
        FormatStr(other, 64, L"%s CE", product);
        MsgFmt(owner, MB_ICONERROR, -106, path, product, other);
    }
    SetLastError(ERROR_INVALID_DATA);
    return 0;
}
