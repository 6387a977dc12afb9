/*
 * Wraps a Win32 critical section that CritSec owns for its lifetime. CritSecLock enters a section,
 * raw or a CritSec's own, on construction and leaves it on destruction.
 */
#include "threads/critsec.h"

CritSec::CritSec() { InitializeCriticalSection(&cs); }
CritSec::~CritSec() { DeleteCriticalSection(&cs); }
void CritSec::Enter() { EnterCriticalSection(&cs); }
void CritSec::Leave() { LeaveCriticalSection(&cs); }
CRITICAL_SECTION* CritSec::Get() { return &cs; }

void CritSec::Wait()
{
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
}

CritSecLock::CritSecLock(CRITICAL_SECTION* section) : cs(section) { EnterCriticalSection(cs); }
CritSecLock::CritSecLock(CritSec& section) : cs(section.Get()) { EnterCriticalSection(cs); }
CritSecLock::~CritSecLock() { LeaveCriticalSection(cs); }
