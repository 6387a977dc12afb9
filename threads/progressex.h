// Progress values of 64 bits mapped onto the 32-bit range of a progress bar, with step timing.
#pragma once
#include "foundation/api.h"
#include <stdarg.h>

// Times events (bar steps): the sum of the intervals between them and their number.
class ZELVN_API ProgressTracker {
public:
    ProgressTracker();
    void Update();
    // Pause(1) clears the last tick, so the time spent paused is never counted; Pause(0) ends it.
    void Pause(int pause);
    ULONGLONG GetAverageEventDuration();
    ULONGLONG GetAverageEventsDuration(DWORD events);
    DWORD GetAverageEventsPerSeconds(DWORD seconds);

    ULONGLONG total;    // milliseconds over the measured intervals
    DWORD count;        // measured intervals
    DWORD lastTick;     // 0: none, the next event only starts timing
    int pauseDepth;
};

class ZELVN_API ProgressEx {
public:
    ProgressEx();

    virtual void SetText(int index, const wchar_t* fmt, va_list args);
    virtual void DoStepIt() = 0;
    virtual void DoSetPos(int pos) = 0;
    virtual void DoSetRange(int low, int high) = 0;
    virtual void ProcessAllMessages() = 0;

    void SetRange64(__int64 low, __int64 high);
    void SetPos64(__int64 pos);
    void Setup(__int64 low, __int64 high, __int64 pos);
    // One caller step; 1 when the bar moved.
    int StepIt();
    // 0 for an empty range.
    int GetPercentCompleted();
    ULONGLONG GetAverageStepDuration();
    DWORD GetSecondsRemaining();
    // GetSecondsRemaining as text (empty before a step was measured); returns what the free
    // GetTextRemaining returns.
    int GetTextRemaining(wchar_t* out, unsigned size, int longForm);
    DWORD GetEventsPerSeconds(DWORD seconds);
    void Pause(int pause);
    void Cancel(int on);
    int IsCanceled();
    void SetText(int index, const wchar_t* fmt, ...);

    int canceled;
    unsigned scale;     // caller values per bar value, at least 1
    unsigned subSteps;  // caller steps since the last bar step
    int low, high;      // the bar's range
    int pos;            // the bar's position
    ProgressTracker tracker;
};
