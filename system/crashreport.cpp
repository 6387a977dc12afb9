/*
 * Installs a process-wide unhandled-exception filter that records a crash flag in the registry and
 * writes a minidump into the temporary folder. SetupUnhandledExceptions works out both DbgHelp
 * paths beforehand, so the filter only loads a library, creates a file and writes. The Error and
 * NoMsg flags persist across runs: UnhandledExceptionEvent sets and reads them, and
 * AskAfterAbnormalEnd uses them on the next start to ask once and then clear the error.
 */
#include "system/crashreport.h"
#include "foundation/modulepaths.h"
#include <dbghelp.h>
#include <shlwapi.h>

namespace {

const wchar_t kFlagKey[] = L"Software\\Korvath\\Zelvane";
const wchar_t kDumpName[] = L"Zelvane";
const int kMaxDumps = 99;

typedef BOOL(WINAPI* MiniDumpWriteDumpFn)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                          PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

LPTOP_LEVEL_EXCEPTION_FILTER g_previous = nullptr;
volatile LONG g_installed = 0;
volatile LONG g_inFilter = 0;
// Found while the process is sound, so that the filter only loads.
wchar_t g_ownDbgHelp[MAX_PATH];
wchar_t g_systemDbgHelp[MAX_PATH];

// Always writes to the current user's hive.
int SetFlag(const wchar_t* name, DWORD value)
{
    return SHRegSetUSValueW(kFlagKey, name, REG_DWORD, &value, sizeof(value), SHREGSET_FORCE_HKCU) == ERROR_SUCCESS;
}

DWORD GetFlag(const wchar_t* name)
{
    // A missing value, one of another type or one of the wrong size all read as 0.
    DWORD value = 0, type = 0, size = sizeof(value), def = 0;
    if (SHRegGetUSValueW(kFlagKey, name, &type, &value, &size, FALSE, &def, sizeof(def)) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return 0;
    return value;
}

// Bounded copy for the filter, which calls nothing of the library's: the new length, or cap when
// the text did not fit (the buffer then holds a terminated prefix).
size_t Append(wchar_t* buf, size_t len, size_t cap, const wchar_t* text)
{
    // With cap 5, len 2 and text "abcd", 'a' and 'b' go to places 2 and 3, then place 4 gets the
    // terminator and 5 is returned.
    while (*text) {
        if (len + 1 >= cap) {
            buf[len] = 0;
            return cap;
        }
        buf[len++] = *text++;
    }
    buf[len] = 0;
    return len;
}

size_t AppendNumber(wchar_t* buf, size_t len, size_t cap, int n)
{
    wchar_t digits[12];
    int i = 11;
    digits[i] = 0;
    // Digits fill from the back of the buffer, so 12 leaves "12" at digits + 9.
    do {
        digits[--i] = (wchar_t)(L'0' + n % 10);
        n /= 10;
    } while (n && i > 0);
    return Append(buf, len, cap, digits + i);
}

size_t DumpFolder(wchar_t* out)
{
    // GetTempPathW returns 0 on failure or the needed size when MAX_PATH is too small, and both
    // cases fall back to the fixed folder.
    DWORD n = GetTempPathW(MAX_PATH, out);
    size_t len = n;
    if (n == 0 || n >= MAX_PATH)
        len = Append(out, 0, MAX_PATH, L"c:\\temp");
    if (len < MAX_PATH && len && out[len - 1] != L'\\')
        len = Append(out, len, MAX_PATH, L"\\");
    return len;
}

// Creates the first free dump name; an existing report stays as it is.
HANDLE CreateDumpFile()
{
    wchar_t path[MAX_PATH];
    size_t folder = DumpFolder(path);
    if (folder >= MAX_PATH)
        return INVALID_HANDLE_VALUE;
    for (int i = 1; i <= kMaxDumps; ++i) {
        // Rebuilt from the folder each pass: the first name has no number, later ones end in -2 up
        // to -99 before ".dmp".
        size_t len = Append(path, folder, MAX_PATH, kDumpName);
        if (i > 1) {
            len = len < MAX_PATH ? Append(path, len, MAX_PATH, L"-") : len;
            len = len < MAX_PATH ? AppendNumber(path, len, MAX_PATH, i) : len;
        }
        len = len < MAX_PATH ? Append(path, len, MAX_PATH, L".dmp") : len;
        if (len >= MAX_PATH)
            return INVALID_HANDLE_VALUE;
        HANDLE h = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only an existing name moves on to the next number; any other failure ends the search.
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

int WriteDump(EXCEPTION_POINTERS* ep)
{
    // The copy beside the library is preferred, and the system copy is tried only when that one
    // cannot be loaded.
    HMODULE dbghelp = g_ownDbgHelp[0] ? LoadLibraryW(g_ownDbgHelp) : nullptr;
    if (!dbghelp && g_systemDbgHelp[0])
        dbghelp = LoadLibraryW(g_systemDbgHelp);
    if (!dbghelp)
        return 0;
    auto write = (MiniDumpWriteDumpFn)(void*)GetProcAddress(dbghelp, "MiniDumpWriteDump");
    if (!write)
        return 0;
    HANDLE file = CreateDumpFile();
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    MINIDUMP_EXCEPTION_INFORMATION info;
    info.ThreadId = GetCurrentThreadId();
    info.ExceptionPointers = ep;
    info.ClientPointers = FALSE;
    BOOL ok = write(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &info, nullptr, nullptr);
    CloseHandle(file);
    return ok != FALSE;
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* ep)
{
    // A fault inside the filter (or a second thread dying meanwhile) ends in the system's handling
    // instead of entering the filter again.
    if (InterlockedExchange(&g_inFilter, 1))
        return EXCEPTION_CONTINUE_SEARCH;
    // The flag is written before the dump, so the next run learns of the crash even if dumping
    // fails.
    SetFlag(L"Error", 1);
    int dumped = WriteDump(ep);
    // A filter that was installed earlier decides the outcome; otherwise a written dump ends the
    // process through EXCEPTION_EXECUTE_HANDLER, and a failed one leaves it to the system.
    if (g_previous)
        return g_previous(ep);
    return dumped ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}

AbnormalEndPromptFn g_prompt = nullptr;

} // namespace

int SetupUnhandledExceptions()
{
    // Only the first call installs; later calls return 1 at once.
    if (InterlockedExchange(&g_installed, 1))
        return 1;
    if (!GetSatellitePath(g_ownDbgHelp, L"DBGHELP.DLL"))
        g_ownDbgHelp[0] = 0;
    UINT n = GetSystemDirectoryW(g_systemDbgHelp, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || Append(g_systemDbgHelp, n, MAX_PATH, L"\\DBGHELP.DLL") >= MAX_PATH)
        g_systemDbgHelp[0] = 0;
    LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(CrashFilter);
    // A filter that is already CrashFilter is not chained, so CrashFilter never calls itself.
    g_previous = previous == CrashFilter ? nullptr : previous;
    return 1;
}

// set writes Error and, when noMsg is given, NoMsg; otherwise noMsg is filled in and the result
// tells whether a non-zero error is recorded.
int UnhandledExceptionEvent(int set, int error, int* noMsg)
{
    if (set) {
        int ok = SetFlag(L"Error", (DWORD)error);
        if (noMsg)
            SetFlag(L"NoMsg", *noMsg ? 1 : 0);
        return ok;
    }
    if (noMsg)
        *noMsg = GetFlag(L"NoMsg") ? 1 : 0;
    return GetFlag(L"Error") != 0;
}

int GetCrashDumpFolder(wchar_t* out)
{
    if (!out)
        return 0;
    if (DumpFolder(out) >= MAX_PATH) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

AbnormalEndPromptFn SetAbnormalEndPrompt(AbnormalEndPromptFn prompt)
{
    AbnormalEndPromptFn old = g_prompt;
    g_prompt = prompt;
    return old;
}

int AskAfterAbnormalEnd()
{
    int noMsg = 0;
    // -2 means no earlier crash is recorded and nothing was asked.
    if (!UnhandledExceptionEvent(0, 0, &noMsg))
        return -2;
    int answer = 0;
    // The library's own prompt belongs to the message dialogs; until it is there nobody is asked.
    if (!noMsg && g_prompt)
        answer = g_prompt(&noMsg);
    // Clears Error and stores noMsg as the prompt left it, so the question comes once per crash.
    UnhandledExceptionEvent(1, 0, &noMsg);
    return answer;
}
