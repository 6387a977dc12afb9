/*
 * Runs a virtual body on an OvThread worker. Start passes this object to ThreadProcEx, which
 * signals ready, runs DoThreadEx, signals done and, with autoDelete, deletes the object.
 */
#include "threads/threadex.h"

OvThreadEx::OvThreadEx() : autoDelete(0) {}
OvThreadEx::OvThreadEx(int autoDel) : autoDelete(autoDel) {}
OvThreadEx::~OvThreadEx() {}

DWORD OvThreadEx::DoThreadEx() { return 0; }

int OvThreadEx::Start(int priority) { return Create(ThreadProcEx, this, priority); }

int OvThreadEx::Stop() { return Destroy(100); }

DWORD OvThreadEx::ThreadProcEx(void* param)
{
    OvThreadEx* self = static_cast<OvThreadEx*>(param);
    self->SetReady();
    DWORD result = self->DoThreadEx();
    // This comes before done, so an owner woken by done already sees IsRunning as 0.
    self->CloseThreadHandle();
    // Read before signalling done: from then on the owner may free the object.
    bool deleteSelf = self->validMark == OVTHREAD_VALID_MARK && self->autoDelete;
    self->SetDone();
    if (deleteSelf)
        delete self;
    return result;
}
