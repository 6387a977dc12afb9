/*
 * Runs the update check. DoCheckForUpdates posts the request form, retries on the user's word
 * after a failure, lets the prompter offer an update and then stores the schedule: a definite
 * answer moves the next check by the reminder frequency, a failure by one day. CheckForUpdates
 * decides at start whether a check is due, then either starts a silent process or asks through the
 * prompter, whose "check now" calls DoCheckForUpdates.
 */
#include "net/updatecheck.h"
#include "net/http.h"
#include "net/updateprompt.h"
#include "net/updateschedule.h"
#include "net/webpage.h"
#include "foundation/guards.h"
#include "settings/homedir.h"
#include "foundation/productinfo.h"
#include "threads/event.h"
#include "foundation/msgbox.h"
#include <shellapi.h>
#include <wchar.h>

namespace {

// Starts the product's executable from the home folder to check without asking.
void StartSilentCheck()
{
    wchar_t file[MAX_PATH], home[MAX_PATH];
    if (!GetLocalPath(file, GetMyProductInfo()->GetAutoUpdateFile()) || !GetHomeDir(home))
        return;
    SHELLEXECUTEINFOW sei = { sizeof(sei) };
    // The returned process handle is closed at once, so the started check is never waited for.
    sei.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
    sei.lpFile = file;
    sei.lpParameters = L"/CHECK4UPDATES";
    sei.lpDirectory = home;
    sei.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&sei) && sei.hProcess)
        CloseHandle(sei.hProcess);
}

} // namespace

int DoCheckForUpdates(HWND owner, int* updateTaken, const wchar_t* cmdLine)
{
    if (cmdLine && _wcsicmp(cmdLine, L"/CHECK4UPDATES") != 0)
        return 0;
    // Silent mode suppresses only the retry questions and the no-update notice. An offered update,
    // and the notice after taking it, are still shown.
    const bool silent = cmdLine != nullptr;
    wchar_t body[256], server[260];
    MakeUpdateRequest(body, 256);
    GetUpdateServer(server, 260);
    UpdateSettings s;
    ReadUpdateSettings(s);
    // Stays false after an unreachable server, a server error or a declined retry. lastUpdate then
    // stays as it was.
    bool completed = false;
    {
        OvWaitCursor wait;
        for (;;) {
            UpdateIni ini;
            wchar_t errText[1024];
            wchar_t* answer = SendHttp(server, L"updates/index.php", 1024, body, 10);
            UpdateAnswer kind = ParseUpdateAnswer(answer, &ini, errText, 1024);
            // Freed right after parsing, since what is needed later is already copied into ini and
            // errText.
            DelHttpBuffer(answer);
            if (kind == uaUnreachable) {
                if (!silent && Msg(owner, MB_RETRYCANCEL | MB_ICONEXCLAMATION, MSGTEXT(-20101)) == IDRETRY)
                    continue;
                break;
            }
            if (kind == uaNoUpdate) {
                if (!silent)
                    Msg(owner, MB_OK | MB_ICONINFORMATION, MSGTEXT(-20102));
                completed = true;
                break;
            }
            if (kind == uaUpdate) {
                int remind = (int)s.remindFreq, yes = 0;
                int r = GetUpdatePrompter().OfferUpdate(owner, ini, &remind, &yes);
                s.remindFreq = (DWORD)remind;
                if (r == IDOK && yes) {
                    if (updateTaken)
                        *updateTaken = 1;
                    // Opens the download address when there is one, else the more-information
                    // address.
                    OpenHTML(owner, ini.urlDownload[0] ? ini.urlDownload : ini.urlMoreInfo, 0, 0);
                    Msg(owner, MB_OK | MB_ICONINFORMATION, MSGTEXT(-20104));
                }
                completed = true;
                break;
            }
            // The server's text is an argument of the message, never its format.
            if (!silent && MsgFmt(owner, MB_RETRYCANCEL | MB_ICONEXCLAMATION, -20103, errText) == IDRETRY)
                continue;
            break;
        }
    }
    DWORD now = GetCurTime();
    if (completed) {
        s.lastUpdate = now;
        // Example: monthly (2) gives 30 days, 2592000 seconds, plus up to an hour of spread.
        s.nextUpdate = ScheduleAfter(now, DaysOfFreq(s.remindFreq) * 86400);
    } else {
        s.nextUpdate = ScheduleAfter(now, 86400);
    }
    WriteUpdateSettings(s);
    return 1;
}

int CheckForUpdates(HWND owner)
{
    // One check at a time on the whole machine: the event exists while a check runs.
    Event running;
    if (!running.CreateNew(L"Zelvane_CHECK4UPDATES_EVENT", 1, 0, 0))
        return 0;
    UpdateSettings s;
    ReadUpdateSettings(s);
    if (s.nextUpdate == kNeverCheck)
        return 0;
    DWORD now = GetCurTime();
    // With no schedule yet, nothing is asked and the first check is set a week out.
    if (s.nextUpdate == 0) {
        s.nextUpdate = ScheduleAfter(now, 7 * 86400);
        WriteUpdateSettings(s);
        return 0;
    }
    if (now < s.nextUpdate)
        return 0;
    if (s.autoCheck) {
        StartSilentCheck();
        return 0;
    }
    int taken = 0;
    // Whole days since the last check, so 200000 seconds gives 2. It is 0 when never checked.
    UpdateAsk ask = { (int)s.remindFreq, (int)s.autoCheck, 0,
                      s.lastUpdate && now > s.lastUpdate ? (int)((now - s.lastUpdate) / 86400) : 0, &taken };
    // After "check now", DoCheckForUpdates has already stored its own schedule, so the stale local
    // settings are not written. A cancelled question writes nothing and the check stays due.
    if (GetUpdatePrompter().AskCheck(owner, ask) == IDOK && !ask.yes) {
        // Not this time: the next question comes after the reminder chosen with it.
        s.remindFreq = (DWORD)ask.remind;
        s.autoCheck = (DWORD)ask.autoCheck;
        s.nextUpdate = ScheduleAfter(GetCurTime(), DaysOfFreq(s.remindFreq) * 86400);
        WriteUpdateSettings(s);
    }
    return taken;
}
