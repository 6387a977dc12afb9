// zelvtool sha1 FILE...: the SHA-1 of files, printed the way sha1sum prints them.
#include "zelvtool.h"
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string>
#include <vector>

using namespace zelvtool;

namespace {

// Hashes an open handle to its end; false with the last error on a failed read.
bool HashHandle(HANDLE h, unsigned char digest[20])
{
    std::vector<unsigned char> buf(1 << 20);
    SHA1_CTX ctx;
    SHA1_Init(&ctx);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, buf.data(), (DWORD)buf.size(), &got, nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE)   // the writer of a pipe has finished
                break;
            return false;
        }
        if (!got)
            break;
        SHA1_Update(&ctx, buf.data(), got);
    }
    SHA1_Final(&ctx, digest);
    return true;
}

std::wstring ErrorText(DWORD e)
{
    wchar_t msg[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, e, 0, msg, 512, nullptr);
    std::wstring s = msg;
    while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ' || s.back() == L'.'))
        s.pop_back();
    return s;
}

// As sha1sum: a name holding a backslash or a line feed is escaped, and its line starts with "\".
void PrintLine(const unsigned char digest[20], const wchar_t* name)
{
    wchar_t hex[41];
    BinToHex(hex, 41, digest, 20);
    StrToLower(hex);
    std::wstring escaped;
    bool escape = false;
    for (const wchar_t* p = name; *p; ++p) {
        if (*p == L'\\') {
            escaped += L"\\\\";
            escape = true;
        } else if (*p == L'\n') {
            escaped += L"\\n";
            escape = true;
        } else {
            escaped += *p;
        }
    }
    Out(L"%s%s  %s\n", escape ? L"\\" : L"", hex, escaped.c_str());
}

int Sha1(int argc, wchar_t** argv)
{
    // Line ends as sha1sum writes them, not as the console's text mode would.
    fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<const wchar_t*> names(argv + 1, argv + argc);
    if (names.empty())
        names.push_back(L"-");
    int rc = 0;
    for (const wchar_t* name : names) {
        unsigned char digest[20];
        bool ok;
        DWORD err = 0;
        if (!wcscmp(name, L"-")) {
            ok = HashHandle(GetStdHandle(STD_INPUT_HANDLE), digest);
            err = GetLastError();
        } else {
            HANDLE h = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
            if (h == INVALID_HANDLE_VALUE) {
                ok = false;
                err = GetLastError();
            } else {
                ok = HashHandle(h, digest);
                err = GetLastError();
                CloseHandle(h);
            }
        }
        if (!ok) {
            fflush(stdout);
            Err(L"zelvtool: %s: %s\n", name, ErrorText(err).c_str());
            rc = 1;
            continue;
        }
        PrintLine(digest, name);
    }
    fflush(stdout);
    return rc;
}

} // namespace

ZELVTOOL_COMMAND(cmdSha1, L"sha1", L"sha1 [FILE...]          SHA-1 of files (or standard input), as sha1sum prints it", Sha1);
