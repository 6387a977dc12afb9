// zelvtool ls: a folder listed through the shell, with display names and attributes.
#include "zelvtool.h"

using namespace zelvtool;

namespace {

int List(int argc, wchar_t** argv)
{
    if (argc != 2) {
        Err(L"usage: zelvtool ls FOLDER   lists FOLDER through the shell: kind, display name, file name\n");
        return 2;
    }
    CoInit com;
    PIDL list;
    iShellFolder folder(argv[1], list);
    // On failure, the shell's result code is shown in hex.
    if (!folder.IsReady()) {
        Err(L"zelvtool ls: the shell cannot open %s (0x%08lx)\n", argv[1], (unsigned long)folder.GetResult());
        return 1;
    }
    // Hidden items are listed too, folders and other items alike.
    iEnumIDList items(folder, nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN);
    unsigned n = 0;
    LPITEMIDLIST item;
    while ((item = items.Next()) != nullptr) {
        wchar_t shown[MAX_PATH], parsed[MAX_PATH];
        folder.GetDisplayNameOf(item, SHGDN_INFOLDER, shown, MAX_PATH);
        // The parsing name, shown in brackets, is the file name behind the displayed one.
        folder.GetDisplayNameOf(item, SHGDN_INFOLDER | SHGDN_FORPARSING, parsed, MAX_PATH);
        ULONG a = folder.GetAttributesOf(item, SFGAO_FOLDER | SFGAO_LINK | SFGAO_HIDDEN);
        // Prints three flag letters: d for folder, l for link, h for hidden, with a dash for each
        // that is absent, as in "d-h".
        Out(L"%s%s%s  %s  [%s]\n", (a & SFGAO_FOLDER) ? L"d" : L"-", (a & SFGAO_LINK) ? L"l" : L"-",
            (a & SFGAO_HIDDEN) ? L"h" : L"-", shown, parsed);
        // Each item from Next is freed after its line is printed.
        FreePidl(item);
        ++n;
    }
    Out(L"%u items\n", n);
    return 0;
}

} // namespace

ZELVTOOL_COMMAND(cmdLs, L"ls", L"ls FOLDER               a folder listed through the shell", List);
