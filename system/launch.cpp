/*
 * Starts programs and documents. Most calls go through ShellExecuteEx in Execute, RunProcess uses
 * CreateProcess, and RunDll32 and the autorun entries use rundll32 with this library. Elevated
 * starts use the "runas" verb; when no owner is given they use the "Progman" window, or the
 * desktop window when there is none. Non-elevated starts go through RunInShellProcess when
 * WinVista() holds and the process is elevated. The Local and Satellite variants first turn a bare
 * name into a path with the matching resolver and then take the same route; when a process handle
 * is asked for, it is cleared first and the caller owns what is returned.
 */
#include "system/launch.h"
#include "system/elevation.h"
#include "system/winversion.h"
#include "foundation/format.h"
#include "foundation/guards.h"
#include "foundation/homedir.h"
#include "foundation/modulepaths.h"
#include "foundation/pathchars.h"
#include "foundation/paths.h"
#include "foundation/productinfo.h"
#include "settings/regkey.h"
#include <shellapi.h>
#include <wchar.h>

namespace {

// When there is no shell desktop window, the plain desktop window serves as the owner.
HWND ShellDesktopWindow()
{
    HWND w = FindWindowW(L"Progman", nullptr);
    return w ? w : GetDesktopWindow();
}

// Returns the last active popup of this thread's active window, so a started program is owned by
// the dialog the user is in. It is null when the thread has no active window.
HWND ActivePopup()
{
    HWND active = GetActiveWindow();
    return active ? GetLastActivePopup(active) : nullptr;
}

// *process is cleared first, so a failure never leaves an old handle there. After success it can
// still be null when the shell handed the file to a program that was already running instead of
// creating a process.
int Execute(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* params, const wchar_t* dir,
            DWORD mask, HANDLE* process, int show = SW_SHOWNORMAL)
{
    if (process)
        *process = nullptr;
    SHELLEXECUTEINFOW sei = {};
    sei.cbSize = sizeof(sei);
    sei.fMask = mask | (process ? SEE_MASK_NOCLOSEPROCESS : 0);
    sei.hwnd = owner;
    sei.lpVerb = verb;
    sei.lpFile = file;
    sei.lpParameters = params;
    sei.lpDirectory = dir;
    sei.nShow = show;
    if (!ShellExecuteExW(&sei))
        return 0;
    if (process)
        *process = sei.hProcess;
    return 1;
}

// A resolver returns 0 when the name could not be turned into a path, which stops the start before
// anything is executed.
typedef int (*Resolver)(wchar_t* out, const wchar_t* name);
int LocalResolver(wchar_t* out, const wchar_t* name) { return GetLocalPath(out, name); }
int SatelliteResolver(wchar_t* out, const wchar_t* name) { return GetSatellitePath(out, name); }

// The library's own short path in quotes: rundll32 fails silently on an unquoted path with blanks.
int QuotedLibraryPath(wchar_t* out, unsigned size)
{
    wchar_t longPath[MAX_PATH], shortPath[MAX_PATH];
    DWORD n = GetModuleFileNameW(GetLibraryInstance(), longPath, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return 0;
    DWORD s = GetShortPathNameW(longPath, shortPath, MAX_PATH);
    // The short form is used when one exists and fits; otherwise the long path is used.
    const wchar_t* use = (s && s < MAX_PATH) ? shortPath : longPath;
    // Any count other than the path plus its two quotes counts as a cut result and fails. Example:
    // C:\PROGRA~1\Z\z.dll has 19 characters and must give 21.
    return FormatStr(out, size, L"\"%s\"", use) == (int)wcslen(use) + 2;
}

} // namespace

int MyShellExec(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* params, const wchar_t* dir,
                HANDLE* process)
{
    return Execute(owner, verb, file, params, dir, 0, process);
}

int RunAs(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir, HANDLE* process)
{
    // Uses runas whatever the Windows version, unlike RunElevated, which uses it only when
    // WinVista() holds.
    return MyShellExec(owner ? owner : ShellDesktopWindow(), L"runas", file, params, dir, process);
}

int RunElevated(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir, HANDLE* process,
                int viaShell)
{
    if (!owner)
        owner = ShellDesktopWindow();
    if (viaShell)
        return RunInShellProcess(owner, L"runas", file, params, dir, process);
    // When WinVista() is false, the default verb is used instead of runas.
    return MyShellExec(owner, WinVista() ? L"runas" : nullptr, file, params, dir, process);
}

int RunNonElevated(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir, HANDLE* process,
                   int viaShell)
{
    // A child started directly from an elevated process would inherit its elevation, so such a
    // start goes through the shell's process instead.
    if (viaShell || (WinVista() && IsElevated()))
        return RunInShellProcess(owner, nullptr, file, params, dir, process);
    return MyShellExec(owner, nullptr, file, params, dir, process);
}

namespace {

int RunResolved(Resolver resolve, bool elevated, HWND owner, const wchar_t* file, const wchar_t* params,
                const wchar_t* dir, HANDLE* process, int viaShell)
{
    // Cleared before resolving, so a name that cannot be resolved returns 0 with a null handle.
    if (process)
        *process = nullptr;
    wchar_t path[MAX_PATH];
    if (!resolve(path, file))
        return 0;
    return elevated ? RunElevated(owner, path, params, dir, process, viaShell)
                    : RunNonElevated(owner, path, params, dir, process, viaShell);
}

int RunResolvedFile(Resolver resolve, HWND owner, const wchar_t* name, const wchar_t* params, const wchar_t* verb)
{
    // The wait cursor stays up for the whole start. This route returns no process handle.
    OvWaitCursor wait;
    wchar_t path[MAX_PATH];
    if (!resolve(path, name))
        return 0;
    return Execute(owner ? owner : GetDesktopWindow(), verb, path, params, nullptr, 0, nullptr);
}

} // namespace

int RunLocalFileElevated(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir,
                         HANDLE* process, int viaShell)
{
    return RunResolved(LocalResolver, true, owner, file, params, dir, process, viaShell);
}

int RunLocalFileNonElevated(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir,
                            HANDLE* process, int viaShell)
{
    return RunResolved(LocalResolver, false, owner, file, params, dir, process, viaShell);
}

int RunSatelliteFileElevated(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir,
                             HANDLE* process, int viaShell)
{
    return RunResolved(SatelliteResolver, true, owner, file, params, dir, process, viaShell);
}

int RunSatelliteFileNonElevated(HWND owner, const wchar_t* file, const wchar_t* params, const wchar_t* dir,
                                HANDLE* process, int viaShell)
{
    return RunResolved(SatelliteResolver, false, owner, file, params, dir, process, viaShell);
}

int RunLocalFile(HWND owner, const wchar_t* name, const wchar_t* params, const wchar_t* verb)
{
    return RunResolvedFile(LocalResolver, owner, name, params, verb);
}

int RunSatelliteFile(HWND owner, const wchar_t* name, const wchar_t* params, const wchar_t* verb)
{
    return RunResolvedFile(SatelliteResolver, owner, name, params, verb);
}

int RunFile(const wchar_t* file, const wchar_t* params, const wchar_t* dir, const wchar_t* verb)
{
    OvWaitCursor wait;
    // An empty dir is passed as null, the same as no folder.
    return Execute(ActivePopup(), verb, file, params, (dir && dir[0]) ? dir : nullptr, 0, nullptr);
}

int RunFileEx(const wchar_t* file, const wchar_t* params, const wchar_t* dir, const wchar_t* verb, DWORD mask,
              HANDLE* process)
{
    OvWaitCursor wait;
    return Execute(ActivePopup(), verb, file, params, dir, mask, process);
}

HANDLE StartProcess(const wchar_t* file, const wchar_t* params, const wchar_t* dir)
{
    HANDLE h = nullptr;
    OvWaitCursor wait;
    // The result of Execute is not kept. A null handle therefore means either a failure or a start
    // that created no process.
    Execute(ActivePopup(), nullptr, file, params, (dir && dir[0]) ? dir : nullptr, 0, &h);
    return h;
}

namespace {

// Fills exe with this process's executable and folder with the same path minus the file name.
// Returns false when the path does not fit MAX_PATH.
bool OwnExecutable(wchar_t* exe, wchar_t* folder)
{
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return false;
    pathchars::Copy(folder, MAX_PATH, exe);
    StripFileName(folder);
    return true;
}

} // namespace

int RunMyself(const wchar_t* params)
{
    wchar_t exe[MAX_PATH], folder[MAX_PATH];
    if (!OwnExecutable(exe, folder))
        return 0;
    // ShellExecute reports success as a value above 32; smaller values are error codes.
    return (INT_PTR)ShellExecuteW(GetDesktopWindow(), L"open", exe, params, folder, SW_SHOW) > 32;
}

int RunMyselfElevated(HWND owner, const wchar_t* params, HANDLE* process)
{
    wchar_t exe[MAX_PATH], folder[MAX_PATH];
    if (process)
        *process = nullptr;
    if (!OwnExecutable(exe, folder))
        return 0;
    // The executable's own folder becomes the working folder of the elevated copy.
    return Execute(owner, L"runas", exe, params, folder, SEE_MASK_UNICODE, process);
}

int RunProcess(const wchar_t* appFile, const wchar_t* cmdLine, PROCESS_INFORMATION* info, WORD show,
               const wchar_t* dir)
{
    PROCESS_INFORMATION local;
    if (!info)
        info = &local;
    // info is zeroed first, so a failure leaves null handles.
    ZeroMemory(info, sizeof(*info));
    wchar_t line[261];
    line[0] = 0;
    if (cmdLine) {
        // The returned size includes the terminator, so 261 is the most that fits. A 260-character
        // expansion passes; a 261-character one needs 262 and is refused.
        DWORD need = ExpandEnvironmentStringsW(cmdLine, line, 261);
        // A cut command line would run another command: refuse it.
        if (!need || need > 261) {
            SetLastError(need ? ERROR_INSUFFICIENT_BUFFER : GetLastError());
            return 0;
        }
    }
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = show;
    // CreateProcessW may write into its command line, so it gets the local copy rather than
    // cmdLine.
    if (!CreateProcessW(appFile, cmdLine ? line : nullptr, nullptr, nullptr, FALSE, 0, nullptr, dir, &si, info))
        return 0;
    // Without a caller's PROCESS_INFORMATION, both handles are closed here; with one, the caller
    // owns them.
    if (info == &local) {
        CloseHandle(local.hThread);
        CloseHandle(local.hProcess);
    }
    return 1;
}

int RunProcess(const wchar_t* appFile, const wchar_t* cmdLine, HANDLE* process, WORD show, const wchar_t* dir)
{
    if (process)
        *process = nullptr;
    PROCESS_INFORMATION pi;
    if (!RunProcess(appFile, cmdLine, &pi, show, dir))
        return 0;
    // Only the process handle is handed out; the thread handle is closed on every success.
    CloseHandle(pi.hThread);
    if (process)
        *process = pi.hProcess;
    else
        CloseHandle(pi.hProcess);
    return 1;
}

int RunDll32(const wchar_t* args)
{
    OvWaitCursor wait;
    wchar_t params[1024], lib[MAX_PATH + 2];
    // lib has room for MAX_PATH characters plus the two quotes.
    if (!QuotedLibraryPath(lib, MAX_PATH + 2))
        return 0;
    // rundll32 takes "library,entry arguments". A length of 1023 or more counts as cut, so the
    // call fails with ERROR_INSUFFICIENT_BUFFER instead of starting a different entry.
    if (FormatStr(params, 1024, L"%s,%s", lib, args ? args : L"") >= 1023) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return Execute(ActivePopup(), nullptr, L"RunDll32.exe", params, nullptr, 0, nullptr);
}

int GetAutoRunDll32Text(const wchar_t* args, wchar_t* out, unsigned size)
{
    wchar_t lib[MAX_PATH + 2];
    if (!out || !size || !QuotedLibraryPath(lib, MAX_PATH + 2))
        return 0;
    int n = FormatStr(out, size, L"RunDll32.exe %s,%s", lib, args ? args : L"");
    // A cut entry would start something else at every logon.
    if (n < 0 || (unsigned)n + 1 >= size) {
        out[0] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return 1;
}

int GetSetAutoRunDll32(int set, const wchar_t* valueName, int enable, int perUser, const wchar_t* args)
{
    wchar_t keyPath[128];
    // perUser picks the current user's Run key; otherwise the machine's Run key is used.
    FormatStr(keyPath, 128, L"%s\\Run",
              perUser ? L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion"
                      : L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion");
    RegKey key;
    if (!key.Open(keyPath, set ? RegKey::opWrite : RegKey::opRead))
        return 0;
    wchar_t text[MAX_PATH + 64];
    // The expected text is built for a query as well, because ProcessEntry is given it in every
    // case.
    if (!GetAutoRunDll32Text(args, text, 256))
        return 0;
    // set with enable writes the entry, and set without enable removes it. A query with enable
    // uses opCheck, and one without uses opCheckMissing. The result is ProcessEntry's.
    RegKey::Op op = set ? (enable ? RegKey::opWrite : RegKey::opRemove)
                        : (enable ? RegKey::opCheck : RegKey::opCheckMissing);
    return key.ProcessEntry(op, valueName, text);
}

int AutoRunDll32(const wchar_t* valueName, int enable, int perUser, const wchar_t* args)
{
    return GetSetAutoRunDll32(1, valueName, enable, perUser, args);
}
