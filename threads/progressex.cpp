/*
 * Maps 64-bit caller progress onto a 32-bit bar. SetRange64 picks scale, the number of caller
 * units per bar unit, and divides the range and positions by it before the virtual Do* calls reach
 * the bar. StepIt moves the bar once per scale caller steps, and ProgressTracker times each bar
 * step to give the time remaining and the rate. The range must be set before positions, as the
 * position is divided by the current scale.
 */
#include "threads/progressex.h"
#include "foundation/strings_format.h"

// ---- ProgressTracker ----

ProgressTracker::ProgressTracker() : total(0), count(0), lastTick(0), pauseDepth(0) {}

void ProgressTracker::Update()
{
    DWORD now = GetTickCount();
    if (lastTick) {
        // Unsigned subtraction keeps the interval right across the GetTickCount wrap.
        total += (DWORD)(now - lastTick);
        ++count;
    }
    lastTick = now;
}

void ProgressTracker::Pause(int pause)
{
    if (pause) {
        ++pauseDepth;
        lastTick = 0;
    } else {
        --pauseDepth;
    }
}

ULONGLONG ProgressTracker::GetAverageEventDuration() { return count ? total / count : 0; }

ULONGLONG ProgressTracker::GetAverageEventsDuration(DWORD events) { return count ? events * total / count : 0; }

DWORD ProgressTracker::GetAverageEventsPerSeconds(DWORD seconds)
{
    if (!total)
        return 0;
    // In 64 bits: count x seconds x 1000 passes 32 bits after a few thousand steps of a long run.
    ULONGLONG r = (ULONGLONG)count * seconds * 1000 / total;
    return r > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)r;
}

// ---- ProgressEx ----

ProgressEx::ProgressEx() : canceled(0), scale(1), subSteps(0), low(0), high(0), pos(0) {}

void ProgressEx::SetText(int, const wchar_t*, va_list) {}

void ProgressEx::SetText(int index, const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    SetText(index, fmt, args);
    va_end(args);
}

namespace {

ULONGLONG Magnitude(__int64 v) { return v < 0 ? 0ull - (ULONGLONG)v : (ULONGLONG)v; }

ULONGLONG CeilDiv(ULONGLONG a, ULONGLONG b) { return a / b + (a % b ? 1 : 0); }

} // namespace

void ProgressEx::SetRange64(__int64 lo, __int64 hi)
{
    ULONGLONG s = 1;
    subSteps = 0;
    if (Magnitude(lo) > 0xFFFF)
        s = CeilDiv(Magnitude(lo), 0xFFFF);
    if (hi > 0xFFFF)
        s *= CeilDiv((ULONGLONG)hi, 0xFFFF);
    scale = s > 0xFFFFFFFFull ? 0xFFFFFFFFu : (unsigned)s;
    low = (int)(lo / (__int64)scale);
    high = (int)(hi / (__int64)scale);
    DoSetRange(low, high);
}

void ProgressEx::SetPos64(__int64 p)
{
    pos = (int)(p / (__int64)scale);
    DoSetPos(pos);
}

void ProgressEx::Setup(__int64 lo, __int64 hi, __int64 p)
{
    SetRange64(lo, hi);
    pos = (int)(p / (__int64)scale);
    DoSetPos(pos);
}

int ProgressEx::StepIt()
{
    // Example: with scale 4, calls one to three return 0, and the fourth steps the bar and resets
    // the count.
    if (++subSteps < scale)
        return 0;
    ++pos;
    subSteps = 0;
    DoStepIt();
    tracker.Update();
    return 1;
}

int ProgressEx::GetPercentCompleted()
{
    if (high == low)
        return 0;
    // Widened to 64 bits so the product by 100 cannot overflow an int.
    return (int)(((__int64)pos - low) * 100 / ((__int64)high - low));
}

ULONGLONG ProgressEx::GetAverageStepDuration() { return tracker.GetAverageEventDuration(); }

DWORD ProgressEx::GetSecondsRemaining()
{
    ULONGLONG per1000 = tracker.GetAverageEventsDuration(1000);
    if (high <= pos)
        return 0;
    // In 64 bits: the 32-bit product is cut once more than about 71 minutes remain.
    ULONGLONG r = per1000 * (ULONGLONG)((__int64)high - pos) / 1000 / 1000;
    return r > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)r;
}

int ProgressEx::GetTextRemaining(wchar_t* out, unsigned size, int longForm)
{
    return ::GetTextRemaining(GetSecondsRemaining(), out, size, longForm);
}

DWORD ProgressEx::GetEventsPerSeconds(DWORD seconds)
{
    // The tracker counts bar steps, so multiplying by scale turns its rate back into caller steps.
    ULONGLONG r = (ULONGLONG)tracker.GetAverageEventsPerSeconds(seconds) * scale;
    return r > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)r;
}

void ProgressEx::Pause(int pause) { tracker.Pause(pause); }
void ProgressEx::Cancel(int on) { canceled = on; }
int ProgressEx::IsCanceled() { return canceled; }
