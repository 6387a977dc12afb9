#include "threads/thread.h"
#include "threads/messages.h"
#include "threads/critsec.h"
#include <process.h>
#include <new>

namespace {

struct StartBlock {
    DWORD (*proc)(void*);
    void* param;
};

unsigned __stdcall ThreadStart(void* p)
{
    StartBlock start = *static_cast<StartBlock*>(p);
    delete static_cast<StartBlock*>(p);
    return start.proc(start.param);
}

int Signalled(HANDLE h)
{
    return h && WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
}

} // namespace

OvThread::OvThread()
    : hThread(nullptr), threadId(0), validMark(OVTHREAD_VALID_MARK), hWorker(nullptr)
{
    hReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    hDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    hCancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    InitializeCriticalSection(&handleLock);
}

OvThread::~OvThread()
{
    OvThread::Destroy(6000);
    // The worker may still be inside its body (it ignored the request) or on its way out after the
    // done event: the object stays alive until that thread cannot reach it any more.
    WaitForWorkerEnd(INFINITE);
    if (hWorker)
        CloseHandle(hWorker);
    hWorker = nullptr;
    CloseThreadHandle();
    if (hReady)
        CloseHandle(hReady);
    if (hDone)
        CloseHandle(hDone);
    if (hCancel)
        CloseHandle(hCancel);
    hReady = hDone = hCancel = nullptr;
    validMark = 0;
    DeleteCriticalSection(&handleLock);
}

HANDLE OvThread::GetThreadHandle()
{
    return __atomic_load_n(&hThread, __ATOMIC_ACQUIRE);
}

int OvThread::WaitForWorkerEnd(DWORD timeout)
{
    if (!hWorker || threadId == GetCurrentThreadId())
        return 1;
    return MsgWaitFor(hWorker, nullptr, timeout);
}

HANDLE OvThread::GetWorkerHandle() { return hWorker; }

int OvThread::Create(DWORD (*proc)(void*), void* param, int priority)
{
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (hWorker) {
        if (WaitForSingleObject(hWorker, 0) == WAIT_TIMEOUT) {
            // A worker that has reported done is only returning: let it finish. One still in its body
            // would close the new worker's handle at its end.
            if (!Signalled(hDone) || !MsgWaitFor(hWorker, nullptr, OVTHREAD_READY_TIMEOUT)) {
                SetLastError(ERROR_BUSY);
                return 0;
            }
        }
        CloseHandle(hWorker);
        hWorker = nullptr;
    }
    CloseThreadHandle();
    ResetEvent(hReady);
    ResetEvent(hDone);
    ResetEvent(hCancel);

    StartBlock* start = new (std::nothrow) StartBlock{proc, param};
    if (!start) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    unsigned id = 0;
    // Suspended until its handle and id are stored: the worker never sees the object half made.
    HANDLE h = (HANDLE)_beginthreadex(nullptr, 0, ThreadStart, start, CREATE_SUSPENDED, &id);
    if (!h) {
        DWORD err = GetLastError();
        delete start;
        SetLastError(err ? err : ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    HANDLE worker = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &worker,
                         SYNCHRONIZE | THREAD_QUERY_INFORMATION | THREAD_QUERY_LIMITED_INFORMATION, FALSE, 0)) {
        DWORD err = GetLastError();
        // It has run no code of ours yet; without a second handle it could not be waited for safely.
        TerminateThread(h, 1);
        CloseHandle(h);
        delete start;
        SetLastError(err);
        return 0;
    }
    // Held until Create has done with the object: a worker that ends at once takes this lock to
    // close its handle, so an object that deletes itself cannot go away under this call.
    CritSecLock lock(&handleLock);
    threadId = id;
    __atomic_store_n(&hThread, h, __ATOMIC_RELEASE);
    hWorker = worker;
    if (priority)
        SetThreadPriority(h, priority);
    ResumeThread(h);
    WaitForEvent(hReady, OVTHREAD_READY_TIMEOUT);
    return 1;
}

int OvThread::Destroy(DWORD timeout)
{
    int ok = 1;
    if (GetThreadHandle()) {
        if (!Signalled(hCancel))
            SetEvent(hCancel);
        // The done event, or the end of the thread for a procedure that never signals done.
        ok = MsgWaitFor(hDone, threadId == GetCurrentThreadId() ? nullptr : hWorker, timeout);
    }
    CloseThreadHandle();
    return ok;
}

int OvThread::MsgWaitFor(HANDLE first, HANDLE second, DWORD timeout)
{
    HANDLE handles[2] = {first, second};
    DWORD count = second ? 2 : 1;
    if (timeout == 0) {
        DWORD r = WaitForMultipleObjects(count, handles, FALSE, 0);
        return r < WAIT_OBJECT_0 + count || (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + count);
    }
    int quit = 0;
    int quitCode = 0;
    int result = 0;
    for (;;) {
        DWORD r;
        if (quit)
            // The application is quitting: no more dispatching, which would only see the quit again.
            r = WaitForMultipleObjects(count, handles, FALSE, timeout);
        else
            r = MsgWaitForMultipleObjects(count, handles, FALSE, timeout, QS_ALLINPUT);
        if (r < WAIT_OBJECT_0 + count || (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + count)) {
            result = 1;
            break;
        }
        if (r == WAIT_TIMEOUT || r == WAIT_FAILED || quit) {
            result = 0;
            break;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = 1;
                quitCode = (int)msg.wParam;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (quit) {
        DWORD err = GetLastError();
        PostQuitMessage(quitCode);
        SetLastError(err);
    }
    return result;
}

int OvThread::WaitForEvent(HANDLE event, DWORD timeout)
{
    if (!GetThreadHandle())
        return 1;
    return MsgWaitFor(event, nullptr, timeout);
}

int OvThread::WaitForReady(DWORD timeout) { return WaitForEvent(hReady, timeout); }
int OvThread::WaitForDone(DWORD timeout) { return WaitForEvent(hDone, timeout); }
int OvThread::WaitForCancel(DWORD timeout) { return WaitForEvent(hCancel, timeout); }

int OvThread::WaitForThread(DWORD timeout)
{
    // Not under the handle lock: the worker takes it to close its handle on the way out.
    if (!GetThreadHandle() || !hWorker)
        return 1;
    return WaitForSingleObject(hWorker, timeout) == WAIT_OBJECT_0;
}

int OvThread::CheckEvent(HANDLE event)
{
    if (!GetThreadHandle())
        return 1;
    return Signalled(event);
}

int OvThread::IsReady() { return CheckEvent(hReady); }
int OvThread::IsDone() { return CheckEvent(hDone); }
int OvThread::IsCanceled() { return CheckEvent(hCancel); }
int OvThread::SetReady() { return SetEvent(hReady); }
int OvThread::SetDone() { return SetEvent(hDone); }
int OvThread::SetCancel() { return SetEvent(hCancel); }
int OvThread::IsRunning() { return GetThreadHandle() != nullptr; }
OvThread::operator void*() { return GetThreadHandle(); }

void OvThread::CloseThreadHandle()
{
    CritSecLock lock(&handleLock);
    if (hThread) {
        CloseHandle(hThread);
        __atomic_store_n(&hThread, (HANDLE) nullptr, __ATOMIC_RELEASE);
    }
}

int OvThread::ProcessAllMessages(HWND wnd) { return ::ProcessAllMessages(wnd); }
