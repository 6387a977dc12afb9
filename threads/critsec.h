// A critical section and a scope lock over it.
#pragma once
#include "foundation/api.h"

class ZELVN_API CritSec {
public:
    CritSec();
    ~CritSec();
    void Enter();
    void Leave();
    // Enters and leaves at once: returns as soon as no other thread holds the section.
    void Wait();
    CRITICAL_SECTION* Get();

    CRITICAL_SECTION cs;

private:
    CritSec(const CritSec&) = delete;
    CritSec& operator=(const CritSec&) = delete;
};

// Holds a critical section for the life of a block.
class ZELVN_API CritSecLock {
public:
    explicit CritSecLock(CRITICAL_SECTION* cs);
    explicit CritSecLock(CritSec& cs);
    ~CritSecLock();

private:
    CritSecLock(const CritSecLock&) = delete;
    CritSecLock& operator=(const CritSecLock&) = delete;
    CRITICAL_SECTION* cs;
};
