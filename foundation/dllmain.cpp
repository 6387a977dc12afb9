#include "foundation/api.h"
#include "foundation/subclass.h"

extern HINSTANCE g_zelvnLibInstance;

// Runs under the loader lock: record the module, and prepare subclassing, which only looks at a
// module already loaded; nothing here may load another library.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_zelvnLibInstance = instance;
        DisableThreadLibraryCalls(instance);
        ShellSubclass::Initialize();
    }
    return TRUE;
}
