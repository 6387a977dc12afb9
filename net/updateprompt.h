// How the update check asks the user and shows an offered update. Internal to the library.
#pragma once
#include <windows.h>

class UpdateIni;

struct UpdateAsk {
    int remind;          // Check4UpdatesFreq, in and out
    int autoCheck;       // in and out
    int yes;             // out: "check now" was chosen
    int daysSinceLast;   // 0: never checked
    int* updateTaken;
};

class UpdatePrompter {
public:
    virtual ~UpdatePrompter() {}
    // The question before a due check. With "check now" the check runs from here (owner: the
    // question) and IDOK comes back with ask.yes set; "not this time" gives IDOK with the
    // reminder and automatic choice in ask; closing gives IDCANCEL.
    virtual int AskCheck(HWND owner, UpdateAsk& ask) = 0;
    // The offer of an update; IDOK or IDCANCEL, yes set when the user takes it, remind the
    // chosen reminder.
    virtual int OfferUpdate(HWND owner, const UpdateIni& ini, int* remind, int* yes) = 0;
};

UpdatePrompter& GetUpdatePrompter();
