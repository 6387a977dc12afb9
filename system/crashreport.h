// What the process leaves when it dies of an unhandled exception: a minidump in the temporary
// folder, and a flag in the user's registry that the next start can ask about.
#pragma once
#include "foundation/api.h"

// Installs the library's top-level exception filter and keeps the one it replaces; once per process
// (a second call changes nothing). Returns 1.
ZELVN_API int SetupUnhandledExceptions();
// set: stores "Error" = error and, when noMsg is given, "NoMsg" = 0 or 1; 1 when "Error" was stored.
// !set: 1 when "Error" is non-zero; noMsg, when given, receives "NoMsg" as 0 or 1.
ZELVN_API int UnhandledExceptionEvent(int set, int error, int* noMsg);
// The folder the filter puts a dump in: the temporary folder (or "c:\temp") with a final backslash.
// The dump takes the first free name of "Zelvane.dmp", "Zelvane-2.dmp" ... "Zelvane-99.dmp", so an
// earlier report is never overwritten. out holds MAX_PATH characters; 0 when no path fits.
ZELVN_API int GetCrashDumpFolder(wchar_t* out);

// The prompt after an abnormal end: 1 reset some settings, 2 reset all, 0 start normally, -1 closed;
// stores the "don't ask again" box in *dontShowAgain.
typedef int (*AbnormalEndPromptFn)(int* dontShowAgain);
// Replaces the prompt (null: the library's own); returns the previous one.
ZELVN_API AbnormalEndPromptFn SetAbnormalEndPrompt(AbnormalEndPromptFn prompt);
// The next start's question: when the last run ended abnormally and the user has not asked to be
// left alone, asks the prompt; then clears the flag and keeps the answer's "don't ask again".
// Returns the prompt's answer, 0 when the last run was flagged but nobody was asked, and -2
// when the last run ended normally.
ZELVN_API int AskAfterAbnormalEnd();
