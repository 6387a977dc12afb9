// A worker thread whose body is a virtual function, optionally deleting itself when it ends.
#pragma once
#include "threads/thread.h"

// An object made with autoDelete belongs to its worker once started: the worker deletes it when the
// body returns, so its owner neither deletes nor stops it. A derived class that owns members its body
// uses stops the worker in its own destructor: by the time ~OvThread waits, the derived part is gone.
class ZELVN_API OvThreadEx : public OvThread {
public:
    OvThreadEx();
    explicit OvThreadEx(int autoDelete);
    ~OvThreadEx() override;

    virtual DWORD DoThreadEx();

    int Start(int priority = 0);
    // Destroy(100): ask to stop and wait at most 100 ms.
    int Stop();

    static DWORD ThreadProcEx(void* param);

    int autoDelete;
};
