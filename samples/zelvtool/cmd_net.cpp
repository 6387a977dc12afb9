// zelvtool get URL [FILE] and zelvtool update-check [--host HOST]: HTTP through the library.
#include "zelvtool.h"
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string>
#include <vector>

using namespace zelvtool;

namespace {

std::wstring ErrorText(DWORD e)
{
    wchar_t msg[512] = L"";
    // WinINet error codes have their text in wininet.dll, which is searched when it is loaded.
    HMODULE wininet = GetModuleHandleW(L"wininet.dll");
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | (wininet ? FORMAT_MESSAGE_FROM_HMODULE : 0);
    // When no text is found, the number itself is shown.
    if (!FormatMessageW(flags, wininet, e, 0, msg, 512, nullptr))
        FormatStr(msg, 512, L"error %u", (unsigned)e);
    std::wstring s = msg;
    // Trailing line breaks, blanks and periods are dropped so the text fits inside a longer line.
    while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ' || s.back() == L'.'))
        s.pop_back();
    return s;
}

// Writes the answer to FILE (or standard output) with its progress on standard error.
int Get(int argc, wchar_t** argv)
{
    if (argc < 2 || argc > 3) {
        Err(L"usage: zelvtool get URL [FILE]\n");
        return 2;
    }
    HttpStream stream;
    if (!stream.OpenURL(argv[1], 30)) {
        DWORD e = GetLastError();
        Err(L"zelvtool: %s: %s\n", argv[1], ErrorText(e).c_str());
        return 1;
    }
    HANDLE out;
    bool toFile = argc == 3;
    if (toFile) {
        // An existing file is replaced.
        out = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) {
            DWORD e = GetLastError();
            Err(L"zelvtool: %s: %s\n", argv[2], ErrorText(e).c_str());
            return 1;
        }
    } else {
        fflush(stdout);
        // Binary mode lets the body reach standard output byte for byte. Earlier text is flushed
        // first.
        _setmode(_fileno(stdout), _O_BINARY);
        out = GetStdHandle(STD_OUTPUT_HANDLE);
    }
    unsigned __int64 length = 0, total = 0;
    // length stays 0 when no length is announced, and then no percentage is shown.
    stream.GetContentLength(&length);
    DWORD status = stream.GetStatus();
    std::vector<unsigned char> buf(64 * 1024);
    // Starts a second back, so the first chunk shows progress at once.
    DWORD lastShown = GetTickCount() - 1000;
    int rc = 0;
    for (;;) {
        unsigned got = 0;
        // A failed read ends the loop with code 1, and what was already written stays.
        if (!stream.Read(buf.data(), (unsigned)buf.size(), &got)) {
            DWORD e = GetLastError();
            Err(L"\nzelvtool: reading %s: %s\n", argv[1], ErrorText(e).c_str());
            rc = 1;
            break;
        }
        // Zero bytes read means the end of the body.
        if (!got)
            break;
        DWORD written = 0;
        if (!WriteFile(out, buf.data(), got, &written, nullptr) || written != got) {
            DWORD e = GetLastError();
            Err(L"\nzelvtool: writing: %s\n", ErrorText(e).c_str());
            rc = 1;
            break;
        }
        total += got;
        // Progress is shown at most every 250 ms. Unsigned subtraction keeps the test right when
        // the tick count wraps.
        if (GetTickCount() - lastShown >= 250) {
            lastShown = GetTickCount();
            if (length)
                Err(L"\r%I64u of %I64u bytes (%d%%)", total, length, (int)(total * 100 / length));
            else
                Err(L"\r%I64u bytes", total);
        }
    }
    Err(L"\r%I64u bytes, HTTP status %u%s\n", total, (unsigned)status,
        length && total != length ? L", shorter than announced" : L"");
    if (toFile)
        CloseHandle(out);
    // A body shorter or longer than announced fails even when every read succeeded.
    if (!rc && length && total != length)
        rc = 1;
    // Returns 1 for a transport, write or length failure, else 3 for an HTTP status of 400 or
    // more.
    return rc ? rc : (status >= 400 ? 3 : 0);
}

// What the update check would decide now, without touching its schedule.
int UpdateCheck(int argc, wchar_t** argv)
{
    wchar_t server[260];
    GetUpdateServer(server, 260);
    for (int i = 1; i < argc; ++i) {
        if (!wcscmp(argv[i], L"--host") && i + 1 < argc) {
            // --host replaces the configured server, port included.
            FormatStr(server, 260, L"%s", argv[++i]);
        } else {
            Err(L"usage: zelvtool update-check [--host HOST[:PORT]]\n");
            return 2;
        }
    }
    wchar_t body[256];
    MakeUpdateRequest(body, 256);
    Out(L"server: %s\nrequest: POST /updates/index.php\nform: %s\n", server, body);
    // Uses the same server, path and form as DoCheckForUpdates, but nothing is stored and no box
    // is shown.
    wchar_t* answer = SendHttp(server, L"updates/index.php", 1024, body, 10);
    UpdateIni ini;
    wchar_t errText[1024];
    UpdateAnswer kind = ParseUpdateAnswer(answer, &ini, errText, 1024);
    int freq = 0;
    Check4UpdatesFreq f;
    GetCheck4UpdatesSettings(nullptr, &f);
    freq = (int)f;
    // These are the same days as DaysOfFreq. The printed next check leaves out the up-to-an-hour
    // spread that ScheduleAfter adds.
    static const int kDays[] = { 1, 7, 30, 3650 };
    int days = freq >= 0 && freq < 4 ? kDays[freq] : 3650;
    int rc = 0;
    switch (kind) {
    case uaUnreachable:
        Out(L"decision: the server could not be reached\nnext check: in 1 day\n");
        rc = 1;
        break;
    case uaNoUpdate:
        Out(L"decision: no update\nnext check: in %d days\n", days);
        break;
    case uaUpdate:
        Out(L"decision: an update is available\nversion: %s\ndescription: %s\nmore information: %s\ndownload: %s\n"
            L"next check: in %d days\n",
            ini.version, ini.descr, ini.urlMoreInfo, ini.urlDownload, days);
        break;
    default:
        // The raw answer is printed too, empty when none came.
        Out(L"decision: error\nserver text: %s\nanswer: %s\nnext check: in 1 day\n", errText, answer ? answer : L"");
        rc = 1;
        break;
    }
    // Freed only after the switch, since the error case prints the answer.
    DelHttpBuffer(answer);
    return rc;
}

} // namespace

ZELVTOOL_COMMAND(cmdGet, L"get", L"get URL [FILE]          downloads an http:// address, with progress", Get);
ZELVTOOL_COMMAND(cmdUpdateCheck, L"update-check", L"update-check [--host H]  what the update check decides now", UpdateCheck);
