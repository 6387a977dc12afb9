// zelvtool copy|move|delete|wipe: file operations on masks, with renaming masks and progress.
#include "zelvtool.h"
#include <shellapi.h>
#include <string>
#include <vector>

using namespace zelvtool;

namespace {

// Progress of a wipe as one line on the terminal, rewritten in place.
struct TerminalProgress : ProgressEx {
    // Holds the text of index 0, kept so that position updates can redraw it.
    std::wstring current;
    int lastPercent = -1;
    // Every text update redraws, whatever its index, but only index 0 is stored.
    void SetText(int index, const wchar_t* fmt, va_list args) override
    {
        wchar_t buf[1024];
        FormatStrV(buf, 1024, fmt, args);
        if (index == 0)
            current = buf;
        Show();
    }
    void Show()
    {
        int pc = GetPercentCompleted();
        // The leading carriage return rewrites the same terminal line each time.
        Err(L"\r%3d%%  %s", pc, current.c_str());
        lastPercent = pc;
    }
    void DoStepIt() override {}
    void DoSetPos(int) override
    {
        // Position changes redraw only when the whole percentage changes, which keeps output
        // small.
        if (GetPercentCompleted() != lastPercent)
            Show();
    }
    // Steps, ranges and message pumping have nothing to do on a terminal.
    void DoSetRange(int, int) override {}
    void ProcessAllMessages() override {}
};

int Usage(const wchar_t* name)
{
    Err(L"usage: zelvtool %s [--mask NAMEMASK] [--number N] [--files-only] SOURCE... %s\n"
        L"  SOURCE is a file, a folder or a full path ending in a star mask (C:\\in\\*.txt).\n"
        L"  NAMEMASK renames on the way (\"*.bak\", \"backup-*.*\", \"file###\" numbered from N).\n"
        L"  wipe overwrites with zeros (--three-pass: three passes) before deleting.\n"
        L"  exit codes: 0 done, 1 failed, 2 usage, 3 nothing matched, 4 folder into itself, 5 cancelled\n",
        name, (wcscmp(name, L"copy") == 0 || wcscmp(name, L"move") == 0) ? L"DEST" : L"");
    // Usage errors exit with code 2.
    return 2;
}

int ExitCode(int ok, FileOpErr err)
{
    switch (err) {
    case FileOpErrNothingToDo: return 3;
    case FileOpErrSameFolder:
    case FileOpErrIntoSubfolder: return 4;
    case FileOpErrAborted: return 5;
    // Any other error, or none, falls back to the result: 0 when ok, 1 when not.
    default: return ok ? 0 : 1;
    }
}

int FileOpCommand(int argc, wchar_t** argv)
{
    const wchar_t* name = argv[0];
    // The operation is chosen by argv[0]. Any name other than copy, move and delete means wipe.
    int op = wcscmp(name, L"copy") == 0 ? FileOpCopy
           : wcscmp(name, L"move") == 0 ? FileOpMove
           : wcscmp(name, L"delete") == 0 ? FileOpDelete
                                          : FileOpWipeZeros;
    const wchar_t* nameMask = nullptr;
    // counter is -1 when --number is absent. It goes to FileOp_DoWork together with the mask.
    int counter = -1, filesOnly = 0;
    std::vector<const wchar_t*> args;
    for (int i = 1; i < argc; ++i) {
        // --mask and --number take the next argument only if there is one. A trailing one falls
        // through to the "--" test and shows usage, as does --three-pass for anything but wipe.
        if (wcscmp(argv[i], L"--mask") == 0 && i + 1 < argc)
            nameMask = argv[++i];
        else if (wcscmp(argv[i], L"--number") == 0 && i + 1 < argc)
            counter = _wtoi(argv[++i]);
        else if (wcscmp(argv[i], L"--files-only") == 0)
            filesOnly = 1;
        else if (wcscmp(argv[i], L"--three-pass") == 0 && op == FileOpWipeZeros)
            op = FileOpWipeThreePass;
        else if (argv[i][0] == L'-' && argv[i][1] == L'-')
            return Usage(name);
        else
            args.push_back(argv[i]);
    }
    // For copy and move the last positional argument is the destination, so two arguments are
    // needed.
    const bool needDest = op == FileOpCopy || op == FileOpMove;
    if (args.size() < (needDest ? 2u : 1u))
        return Usage(name);
    wchar_t destFull[MAX_PATH];
    const wchar_t* dest = nullptr;
    if (needDest) {
        // A result of MAX_PATH or more means the buffer was too small, which is reported with code
        // 1.
        DWORD n = GetFullPathNameW(args.back(), MAX_PATH, destFull, nullptr);
        if (!n || n >= MAX_PATH) {
            Err(L"zelvtool %s: %s: path too long\n", name, args.back());
            return 1;
        }
        dest = destFull;
        args.pop_back();
    }

    // Tracks the exit code over all sources. The first failure wins, except that "nothing matched"
    // (3) gives way to a later failure. Example: codes 3 then 1 give 1, while 1 then 3 stay 1.
    int worst = 0;
    for (const wchar_t* src : args) {
        wchar_t full[MAX_PATH];
        DWORD n = GetFullPathNameW(src, MAX_PATH, full, nullptr);
        if (!n || n >= MAX_PATH) {
            Err(L"zelvtool %s: %s: path too long\n", name, src);
            worst = worst ? worst : 1;
            continue;
        }
        FileOpSrcData data = {filesOnly, full, nullptr};
        FileOpErr err = FileOpErrNone;
        wchar_t errPath[MAX_PATH];
        int ok;
        if (op == FileOpWipeZeros || op == FileOpWipeThreePass) {
            ULONGLONG count = 0, size = 0;
            unsigned length = 0;
            wchar_t* list = FileOp_AllocSrc(filesOnly ? FileOpSrcMaskFilesOnly : FileOpSrcMask, &data, &count, &size,
                                            &length);
            // An empty list counts as nothing matched with ok set, so ExitCode turns it into 3
            // rather than 1.
            if (!list || length <= 2) {
                FileOp_FreeList(list);
                err = FileOpErrNothingToDo;
                ok = 1;
            } else {
                // Folders count by what they hold.
                ULONGLONG total = 0;
                // The list is a series of terminated strings ending with an empty one.
                for (const wchar_t* p = list; *p; p += wcslen(p) + 1) {
                    ULONGLONG c = 0, s = 0;
                    // A folder's total is the size of everything under it.
                    if (IsFolderExists(p))
                        ForEachFileObjectCalcSize(p, nullptr, &c, &s, 0);
                    else
                        s = FileSize(p);
                    total += s;
                }
                TerminalProgress progress;
                int canceled = 0;
                ok = FileOp_WipeList(nullptr, list, op == FileOpWipeZeros ? WipeZeros : WipeThreePass, total,
                                     &progress, &canceled);
                // Ends the progress line.
                Err(L"\n");
                if (canceled)
                    err = FileOpErrAborted;
                FileOp_FreeList(list);
            }
        } else {
            Err(L"%s %s ...\n", op == FileOpCopy ? L"copying" : op == FileOpMove ? L"moving" : L"deleting", full);
            // No confirmation, no error boxes and no progress window, so the terminal is the only
            // interface.
            ok = FileOp_DoWork(nullptr, op, FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT,
                               filesOnly ? FileOpSrcMaskFilesOnly : FileOpSrcMask, &data, dest, nameMask, counter, err,
                               errPath, nullptr);
        }
        // errPath is read only for code 4, which only FileOp_DoWork can produce. The wipe branch
        // sets no error other than the ones giving 3 or 5.
        int code = ExitCode(ok, err);
        if (code == 3)
            Err(L"zelvtool %s: %s: nothing matched\n", name, full);
        else if (code == 4)
            Err(L"zelvtool %s: %s would go into itself\n", name, errPath);
        else if (code)
            Err(L"zelvtool %s: %s failed (error %lu)\n", name, full, GetLastError());
        if (code && (!worst || worst == 3))
            worst = code;
    }
    // "done" is printed only when every source finished with code 0.
    if (!worst)
        Out(L"done\n");
    return worst;
}

} // namespace

// Four commands share one handler, which tells them apart by argv[0].
ZELVTOOL_COMMAND(cmdCopy, L"copy", L"copy [--mask M] SOURCE... DEST  copies files and folders, renaming by a mask",
                 FileOpCommand);
ZELVTOOL_COMMAND(cmdMove, L"move", L"move [--mask M] SOURCE... DEST  moves files and folders", FileOpCommand);
ZELVTOOL_COMMAND(cmdDelete, L"delete", L"delete SOURCE...              deletes files and folders", FileOpCommand);
ZELVTOOL_COMMAND(cmdWipe, L"wipe", L"wipe [--three-pass] SOURCE...  overwrites, renames and deletes", FileOpCommand);
