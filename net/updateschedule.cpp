/*
 * Stores the four update-check values under the application's "Setup" key and computes when the
 * next check falls. Times are DWORD seconds from GetCurTime, and every new time goes through
 * ScheduleAfter. Reads open the key without creating it, so a missing key yields defaults.
 */
#include "net/updatecheck.h"
#include "net/updateschedule.h"
#include "foundation/format.h"
#include "foundation/productinfo.h"
#include "settings/regkey.h"
#include <stdlib.h>
#include <time.h>
#include <wchar.h>

namespace {

const wchar_t kSetup[] = L"Setup";

// Open the "Setup" key of the application's root key; create it only to write.
int OpenSetup(RegKey& key, int create)
{
    return key.Open(GetMyProductInfo()->GetAppRootKey(), kSetup, create);
}

} // namespace

DWORD GetCurTime()
{
    // The difference is truncated to 32 bits to serve as the schedule's DWORD clock.
    return (DWORD)((unsigned long long)time(nullptr) - 819936000ull);
}

DWORD DaysOfFreq(DWORD freq)
{
    static const DWORD kDays[] = { 1, 7, 30, 3650 };
    // Example: 1 (weekly) gives 7 days. 3, and every value from 4 up, gives 3650 days.
    return freq < 4 ? kDays[freq] : 3650;
}

DWORD ScheduleAfter(DWORD now, DWORD seconds)
{
    DWORD t = now + seconds;
    srand(t);
    // rand() % 3600 adds 0 to 3599 seconds. Because the generator is seeded with t, the same
    // target always gets the same spread.
    return t + (DWORD)(rand() % 3600);
}

void ReadUpdateSettings(UpdateSettings& s)
{
    // These are the defaults when the key is absent: never checked, not scheduled, monthly, no
    // automatic check.
    s = UpdateSettings{ 0, 0, C4U_Monthly, 0 };
    RegKey key;
    if (!OpenSetup(key, 0))
        return;
    s.lastUpdate = key.GetDword(L"LastUpdate", 0);
    s.nextUpdate = key.GetDword(L"NextUpdate", 0);
    s.remindFreq = key.GetDword(L"RemindFreq", C4U_Monthly);
    s.autoCheck = key.GetDword(L"AutoCheck", 0);
}

void WriteUpdateSettings(const UpdateSettings& s)
{
    RegKey key;
    if (!OpenSetup(key, 1))
        return;
    key.PutDword(L"LastUpdate", s.lastUpdate);
    key.PutDword(L"NextUpdate", s.nextUpdate);
    key.PutDword(L"RemindFreq", s.remindFreq);
    key.PutDword(L"AutoCheck", s.autoCheck);
}

void GetCheck4UpdatesSettings(int* autoCheck, Check4UpdatesFreq* freq)
{
    UpdateSettings s;
    ReadUpdateSettings(s);
    if (autoCheck)
        *autoCheck = (int)s.autoCheck;
    if (freq)
        *freq = (Check4UpdatesFreq)s.remindFreq;
}

void SetCheck4UpdatesSettings(int autoCheck, Check4UpdatesFreq freq)
{
    RegKey key;
    if (!OpenSetup(key, 1))
        return;
    key.PutDword(L"AutoCheck", (DWORD)autoCheck);
    // A freq of -1, or one equal to the stored value, writes only AutoCheck and leaves the
    // schedule alone.
    if ((int)freq == -1 || key.GetDword(L"RemindFreq", C4U_Monthly) == (DWORD)freq)
        return;
    key.PutDword(L"RemindFreq", (DWORD)freq);
    key.PutDword(L"NextUpdate", ScheduleAfter(GetCurTime(), DaysOfFreq((DWORD)freq) * 86400));
}

void ResetCheck4Updates()
{
    RegKey key;
    // The key is opened first without creating it, so a missing key is not created just to move
    // the schedule.
    if (!OpenSetup(key, 0))
        return;
    // It exists: now open it to write.
    key.Close();
    if (!OpenSetup(key, 1))
        return;
    key.PutDword(L"NextUpdate", ScheduleAfter(GetCurTime(), 7 * 86400));
}

int GetUpdateServer(wchar_t* out, unsigned size)
{
    if (!out || !size)
        return 0;
    RegKey key;
    out[0] = 0;
    if (OpenSetup(key, 0))
        key.GetStr(L"UpdateServer", out, (int)size, L"");
    // An empty or missing registry value falls back to the built-in server.
    if (!out[0])
        FormatStr(out, size, L"%s", ZELVN_UPDATE_SERVER);
    return (int)wcslen(out);
}
