// zelvtool export / import: the product's settings saved to and restored from a settings file.
#include "zelvtool.h"
#include <wchar.h>

using namespace zelvtool;

namespace {

// "--key PARENT" takes the product's key below another parent key (a root-name path).
const wchar_t* ParentKey(int argc, wchar_t** argv, const wchar_t*& file)
{
    // The file is the first argument that is not "--key" with its value, and a second such
    // argument returns nullptr for usage. A "--key" with nothing after it is taken as the file
    // name. The parent is returned only when a file was given.
    const wchar_t* parent = RegKey::sz_HKCU_Software_MyCompany;
    file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--key") == 0 && i + 1 < argc)
            parent = argv[++i];
        else if (!file)
            file = argv[i];
        else
            return nullptr;
    }
    return file ? parent : nullptr;
}

int Export(int argc, wchar_t** argv)
{
    const wchar_t* file;
    const wchar_t* parent = ParentKey(argc, argv, file);
    if (!parent) {
        Err(L"usage: zelvtool export FILE [--key PARENT]\n");
        return 2;
    }
    // What is exported is the product's key: parent\name, where name is the product name.
    if (!ExportKeyToFile(parent, GetMyProductInfo()->GetName(), file)) {
        // The error code is saved before GetMyProductInfo and the formatting run, so those calls
        // cannot replace it.
        DWORD e = GetLastError();
        Err(L"zelvtool: cannot export %s\\%s to %s: %s\n", parent, GetMyProductInfo()->GetName(), file,
            GetLastErrorText(e));
        return 1;
    }
    return 0;
}

int Import(int argc, wchar_t** argv)
{
    const wchar_t* file;
    const wchar_t* parent = ParentKey(argc, argv, file);
    if (!parent) {
        Err(L"usage: zelvtool import FILE [--key PARENT]\n");
        return 2;
    }
    // The file's format is checked before ImportKeyFromFile is called, so a file in the wrong
    // format is rejected before the key is touched.
    if (!CheckImportFileFmtValid(nullptr, file, 1)) {
        Err(L"zelvtool: %s is not a settings file (UTF-16 with byte-order mark expected)\n", file);
        return 1;
    }
    if (!ImportKeyFromFile(parent, GetMyProductInfo()->GetName(), file, 1)) {
        DWORD e = GetLastError();
        Err(L"zelvtool: cannot import %s: %s (the settings were left as they were)\n", file, GetLastErrorText(e));
        return 1;
    }
    return 0;
}

} // namespace

ZELVTOOL_COMMAND(g_export, L"export", L"export FILE [--key PARENT]   save the product's settings key", Export);
ZELVTOOL_COMMAND(g_import, L"import", L"import FILE [--key PARENT]   replace the product's settings key", Import);
