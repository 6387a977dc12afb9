// The worker of the churn test and benchmark: says hello to its owner's window (so every wait of
// the owner must dispatch), then waits to be cancelled.
#pragma once
#include "zelvn64.h"

namespace zt {

const UINT WM_WORKER_HELLO = WM_APP + 3;

struct ChurnWorker : OvThreadEx {
    HWND owner;
    explicit ChurnWorker(HWND o) : owner(o) {}
    ~ChurnWorker() override { WaitForWorkerEnd(INFINITE); }
    DWORD DoThreadEx() override
    {
        SendMessageW(owner, WM_WORKER_HELLO, 0, 0);
        while (!IsCanceled())
            WaitForSingleObject(hCancel, INFINITE);
        return 0;
    }
};

} // namespace zt
