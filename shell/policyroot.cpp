// The policy root as an item identifier list: lists belong to the shell layer, so these two
// members of the settings class live here.
#include "settings/policies.h"
#include "shell/pidl.h"
#include "shell/shellnames.h"

LPITEMIDLIST Policies::GetRestrictedRootPidl(int alt)
{
    wchar_t root[MAX_PATH];
    if (!IsRestrictedRootPath(alt, root))
        return nullptr;
    return GetPidlOf(root);
}

int Policies::SetRoot(int alt, PIDL& pidl)
{
    LPITEMIDLIST root = GetRestrictedRootPidl(alt);
    if (!root)
        return 0;
    pidl.Attach(root);
    return 1;
}
