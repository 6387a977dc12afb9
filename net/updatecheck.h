// The update check: its schedule in the registry, its request to the maker's update server and
// what it does with the answer.
#pragma once
#include "foundation/api.h"
#include "settings/inifile.h"

enum Check4UpdatesFreq { C4U_Daily = 0, C4U_Weekly = 1, C4U_Monthly = 2, C4U_Never = 3 };

// Seconds since 26 December 1995, 00:00 UTC: the clock of the update schedule.
ZELVN_API DWORD GetCurTime();

// The scheduled check the program makes when it starts; non-zero when the user took an update.
ZELVN_API int CheckForUpdates(HWND owner);
// One check now: interactive with a null cmdLine, silent with "/CHECK4UPDATES"; any other
// command line does nothing and returns 0.
ZELVN_API int DoCheckForUpdates(HWND owner, int* updateTaken, const wchar_t* cmdLine);
ZELVN_API void GetCheck4UpdatesSettings(int* autoCheck, Check4UpdatesFreq* freq);
// Stores autoCheck; a freq other than -1 that differs from the stored one is stored and moves the
// next check by it.
ZELVN_API void SetCheck4UpdatesSettings(int autoCheck, Check4UpdatesFreq freq);
// Moves the next check 7 days ahead when the settings exist.
ZELVN_API void ResetCheck4Updates();

// The update server: "host" or "host:port", the value "UpdateServer" of the "Setup" key, else
// the maker's server. Returns the length.
ZELVN_API int GetUpdateServer(wchar_t* out, unsigned size);
#define ZELVN_UPDATE_SERVER L"www.korvath.com"

// The form posted to the update server (at most 255 characters). Returns its length.
ZELVN_API int MakeUpdateRequest(wchar_t* out, unsigned size);

// The update document: an ini text whose variables name the new version.
class ZELVN_API UpdateIni : public IniFile {
public:
    UpdateIni();
    int CallBack(CallBackFlag flag, const wchar_t* section, const wchar_t* name, const wchar_t* value) override;

    wchar_t version[260];
    wchar_t descr[260];
    wchar_t urlMoreInfo[260];
    wchar_t urlDownload[260];
};

// What the server's answer means.
enum UpdateAnswer { uaUnreachable = 0, uaNoUpdate = 1, uaUpdate = 2, uaError = 3 };
// Reads an answer (null: none came). An update document fills ini; one naming an address that
// is not "http://" or "https://" counts as an error. For an error, errText (errSize characters)
// gets the server's text after "error" and leading blanks, or stays empty.
ZELVN_API UpdateAnswer ParseUpdateAnswer(const wchar_t* text, UpdateIni* ini, wchar_t* errText, unsigned errSize);
