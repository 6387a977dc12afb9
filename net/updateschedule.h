// The four stored values of the update check, and the rule that moves the next check.
#pragma once
#include <windows.h>

struct UpdateSettings {
    DWORD lastUpdate;   // 0: never
    DWORD nextUpdate;   // 0: not scheduled; 0xFFFFFFFF: never check
    DWORD remindFreq;
    DWORD autoCheck;
};

const DWORD kNeverCheck = 0xFFFFFFFF;

void ReadUpdateSettings(UpdateSettings& s);
void WriteUpdateSettings(const UpdateSettings& s);
// Days to the next check for a reminder frequency.
DWORD DaysOfFreq(DWORD freq);
// now + seconds, spread by up to an hour with the C runtime's generator seeded by that time.
DWORD ScheduleAfter(DWORD now, DWORD seconds);
