// zelvtool register|unregister|check-registration: the folder and drive commands of the shell for
// a given home folder. Quiet: nothing on standard output, one line on standard error on failure.
//   register HOME [--no-default]  0 written, 1 failed, 2 usage
//   unregister HOME               0 removed (or nothing there), 1 failed, 2 usage
//   check-registration HOME       0 both verbs registered for HOME, 3 only the context-menu
//                                 command, 4 only the default, 1 neither, 2 usage
#include "zelvtool.h"
#include <shlobj.h>
#include <wchar.h>

using namespace zelvtool;

static const wchar_t* HomeArg(int argc, wchar_t** argv, int maxArgs)
{
    if (argc < 2 || argc > maxArgs || !argv[1][0] || argv[1][0] == L'-') {
        Err(L"usage: zelvtool %s HOME%s\n", argv[0], maxArgs > 2 ? L" [--no-default]" : L"");
        return nullptr;
    }
    return argv[1];
}

static int Register(int argc, wchar_t** argv)
{
    const wchar_t* home = HomeArg(argc, argv, 3);
    if (!home)
        return 2;
    int makeDefault = 1;
    if (argc == 3) {
        if (wcscmp(argv[2], L"--no-default")) {
            Err(L"unknown option: %s\n", argv[2]);
            return 2;
        }
        makeDefault = 0;
    }
    int ok = ProcessFolderVerb(RegKey::opWrite, sz_FolderVerbOpenWith, home);
    if (ok)
        ok = ProcessFolderVerb(makeDefault ? RegKey::opWrite : RegKey::opRemove, sz_FolderVerbOpen, home);
    if (!ok) {
        Err(L"cannot register %s: %s\n", home, GetLastErrorText(0));
        return 1;
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
    return 0;
}
ZELVTOOL_COMMAND(cmdRegister, L"register", L"register HOME [--no-default]  make HOME's program open folders and drives", Register);

static int Unregister(int argc, wchar_t** argv)
{
    const wchar_t* home = HomeArg(argc, argv, 2);
    if (!home)
        return 2;
    int a = ProcessFolderVerb(RegKey::opRemove, sz_FolderVerbOpenWith, home);
    int b = ProcessFolderVerb(RegKey::opRemove, sz_FolderVerbOpen, home);
    if (!a || !b) {
        Err(L"cannot unregister %s: %s\n", home, GetLastErrorText(0));
        return 1;
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
    return 0;
}
ZELVTOOL_COMMAND(cmdUnregister, L"unregister", L"unregister HOME         remove the folder and drive commands", Unregister);

static int CheckRegistration(int argc, wchar_t** argv)
{
    const wchar_t* home = HomeArg(argc, argv, 2);
    if (!home)
        return 2;
    int isDefault = ProcessFolderVerb(RegKey::opCheck, sz_FolderVerbOpen, home);
    int hasCommand = ProcessFolderVerb(RegKey::opCheck, sz_FolderVerbOpenWith, home);
    return isDefault && hasCommand ? 0 : hasCommand ? 3 : isDefault ? 4 : 1;
}
ZELVTOOL_COMMAND(cmdCheckRegistration, L"check-registration", L"check-registration HOME exit 0 when HOME's folder commands are registered", CheckRegistration);
