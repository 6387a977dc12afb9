// zelvtool link: creates a shell link, or prints what one holds.
#include "zelvtool.h"

using namespace zelvtool;

namespace {

int Link(int argc, wchar_t** argv)
{
    // One argument prints a link. Two or three create one, the third being the link's arguments.
    if (argc < 2 || argc > 4) {
        Err(L"usage: zelvtool link FILE TARGET [ARGS]   creates the shell link FILE to TARGET\n"
            L"       zelvtool link FILE                 prints the target, arguments, folder and more\n");
        return 2;
    }
    // Held for the whole command, both when creating and when reading.
    CoInit com;
    if (argc >= 3) {
        // Called with the target, then the link file, then the optional arguments.
        if (!CreateLink(argv[2], argv[1], argc > 3 ? argv[3] : nullptr)) {
            Err(L"zelvtool link: cannot create %s\n", argv[1]);
            return 1;
        }
        Out(L"created %s -> %s\n", argv[1], argv[2]);
        return 0;
    }
    iShellLink link;
    // On failure, the result code the loader kept is printed in hex.
    if (!link.Load(argv[1])) {
        Err(L"zelvtool link: %s is not a readable shell link (0x%08lx)\n", argv[1], (unsigned long)link.GetResult());
        return 1;
    }
    wchar_t path[MAX_PATH], dir[MAX_PATH], icon[MAX_PATH], descr[1024];
    // Arguments can be long, so their buffer is on the heap.
    wchar_t* args = new wchar_t[4096];
    int index = 0, show = 0;
    WORD hotkey = 0;
    link.GetPath(path);
    link.GetArgs(args, 4096);
    link.GetDir(dir);
    link.GetDescr(descr, 1024);
    link.GetIcon(icon, &index);
    link.GetShow(&show);
    link.GetHotKey(&hotkey);
    Out(L"target: %s\narguments: %s\nfolder: %s\ndescription: %s\nicon: %s,%d\nshow: %d\nhot key: 0x%04x\n", path,
        args, dir, descr, icon, index, show, (unsigned)hotkey);
    // Freed on the only path that allocates it.
    delete[] args;
    return 0;
}

} // namespace

ZELVTOOL_COMMAND(cmdLink, L"link", L"link FILE [TARGET [ARGS]] creates a shell link or prints one", Link);
