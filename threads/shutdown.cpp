/*
 * Broadcasts two messages carrying this product's ID, then waits the given number of seconds under
 * an OvWaitCursor guard, stepping progress once per second when it is given.
 */
#include "foundation/productinfo.h"
#include "foundation/guards.h"
#include "threads/progressex.h"

void ProductInfo::ShutDownMyModules(HWND, ProgressEx* progress, unsigned long seconds)
{
    OvWaitCursor wait;
    BroadcastMyMessage(1, GetID());
    BroadcastMyMessage(16, GetID());
    for (unsigned long i = 0; i < seconds; ++i) {
        if (progress)
            progress->StepIt();
        Sleep(1000);
    }
}
