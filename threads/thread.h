// A worker thread with the three events through which its owner and the worker talk.
#pragma once
#include "foundation/api.h"

#define OVTHREAD_VALID_MARK 0x4927FA34u

// How long Create waits for the worker to report that it runs.
#define OVTHREAD_READY_TIMEOUT 5000

class ZELVN_API OvThread {
public:
    OvThread();
    virtual ~OvThread();

    // Starts proc(param) on a new thread and waits (dispatching messages) up to 5000 ms for the ready
    // event. Non-zero when the thread was started, also when it has ended already. Fails with ERROR_BUSY
    // while a previous worker of this object still runs.
    int Create(DWORD (*proc)(void*), void* param, int priority);
    // Asks the worker to stop and waits (dispatching messages) up to timeout for the done event or for
    // the end of the thread; then forgets the thread handle. Never terminates the worker. Non-zero
    // when the worker reported done or ended within the time-out, or when there was none.
    virtual int Destroy(DWORD timeout);

    int WaitForEvent(HANDLE event, DWORD timeout);
    int WaitForReady(DWORD timeout);
    int WaitForDone(DWORD timeout);
    int WaitForCancel(DWORD timeout);
    int WaitForThread(DWORD timeout);

    int IsReady();
    int IsDone();
    int IsCanceled();
    int CheckEvent(HANDLE event);
    int SetReady();
    int SetDone();
    int SetCancel();
    int IsRunning();
    operator void*();
    void CloseThreadHandle();

    static int ProcessAllMessages(HWND wnd);

    // Waits, dispatching messages, until the last worker thread has ended (at once when called by
    // that thread itself). A derived class whose body uses its own members calls it in its destructor.
    int WaitForWorkerEnd(DWORD timeout);
    // This object's own handle on its last worker (SYNCHRONIZE), kept until the object is destroyed
    // or starts another worker.
    HANDLE GetWorkerHandle();

    HANDLE hThread;     // the worker while it runs; the worker closes it itself when its body returned
    DWORD threadId;
    HANDLE hReady;
    HANDLE hDone;
    HANDLE hCancel;
    DWORD validMark;    // OVTHREAD_VALID_MARK from construction until destruction
    CRITICAL_SECTION handleLock;

protected:
    // A second handle on the last worker, kept until it has ended, so that the object is never freed
    // or reused while that thread can still reach it.
    HANDLE hWorker;

    HANDLE GetThreadHandle();
    // Waits on one or two handles while dispatching the calling thread's messages (see WaitForEvent).
    static int MsgWaitFor(HANDLE first, HANDLE second, DWORD timeout);

private:
    OvThread(const OvThread&) = delete;
    OvThread& operator=(const OvThread&) = delete;
};
