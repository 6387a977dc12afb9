#include "foundation/api.h"

extern HINSTANCE g_zelvnLibInstance;

// Runs under the loader lock: record the module and nothing that could load another library.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_zelvnLibInstance = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
