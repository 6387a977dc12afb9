// The question and the offer shown as system message boxes, until the update dialogs exist.
#include "net/updateprompt.h"
#include "net/updatecheck.h"
#include "foundation/format.h"
#include "foundation/productinfo.h"
#include "foundation/resstr.h"
#include "foundation/msgbox.h"

namespace {

class BoxPrompter : public UpdatePrompter {
public:
    int AskCheck(HWND owner, UpdateAsk& ask) override
    {
        ResStr title, days, choices;
        wchar_t titleText[512], daysText[256] = L"";
        FormatStr(titleText, 512, title.Load(-21810), GetMyProductInfo()->GetName());
        // The days line and its blank-line separator appear only when a previous check is known.
        if (ask.daysSinceLast)
            FormatStr(daysText, 256, days.Load(-21811), ask.daysSinceLast);
        int r = MsgFmt(owner, MB_YESNOCANCEL | MB_ICONQUESTION, L"%s\n\n%s%s%s", titleText, daysText,
                       daysText[0] ? L"\n\n" : L"", choices.Load(-21812));
        if (r == IDYES) {
            ask.yes = 1;
            // The check runs inside the question, so by the time IDOK returns the schedule is
            // already stored.
            DoCheckForUpdates(owner, ask.updateTaken, nullptr);
            return IDOK;
        }
        if (r == IDNO) {
            // ask.remind and ask.autoCheck come back as they were passed in, since these boxes
            // offer no other choice.
            ask.yes = 0;
            return IDOK;
        }
        // Cancel, or closing the box.
        return IDCANCEL;
    }

    int OfferUpdate(HWND owner, const UpdateIni& ini, int* remind, int* yes) override
    {
        ResStr head, question;
        // The description is the server's text: an argument, never the format.
        int r = MsgFmt(owner, MB_YESNOCANCEL | MB_ICONINFORMATION, L"%s\n\n%s\n\n%s", head.Load(-21813), ini.descr,
                       question.Load(-21814));
        *yes = r == IDYES;
        // Yes and No both give IDOK and are told apart by *yes. *remind is left untouched.
        return r == IDCANCEL ? IDCANCEL : IDOK;
    }
};

} // namespace

UpdatePrompter& GetUpdatePrompter()
{
    // One instance, built on the first call and shared by every caller.
    static BoxPrompter prompter;
    return prompter;
}
