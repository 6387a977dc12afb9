/*
 * Reads an ini text by walking it with a Parser and reporting each comment, section header and
 * name=value pair to the virtual CallBack. It writes one by calling the virtual MakeData twice,
 * first to count and then to fill a buffer. ReadData loads the file at path and passes it to
 * ReadAll, which owns the parser for one pass and deletes it at the end, so GetSec, GetVar, GetVal
 * and GetComment return 0 outside that pass. The base MakeData yields nothing and the base
 * CallBack accepts everything.
 */
#include "settings/inifile.h"
#include "foundation/strings_cursor.h"
#include "foundation/format.h"
#include "settings/regkey.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

IniFile::IniFile() : path(nullptr), parser(nullptr) {}

IniFile::~IniFile()
{
    DeleteParser();
    free(path);
}

// With 0 characters WriteData leaves the file untouched and reports success.
unsigned IniFile::MakeData(wchar_t*) { return 0; }
int IniFile::CallBack(CallBackFlag, const wchar_t*, const wchar_t*, const wchar_t*) { return 1; }
const wchar_t* IniFile::GetPath() const { return path; }

void IniFile::SetPath(const wchar_t* p)
{
    // The copy is made before the old path is freed, so passing GetPath() itself works; a failed
    // allocation leaves path null.
    wchar_t* copy = nullptr;
    if (p) {
        size_t n = wcslen(p) + 1;
        copy = (wchar_t*)malloc(n * sizeof(wchar_t));
        if (copy)
            memcpy(copy, p, n * sizeof(wchar_t));
    }
    free(path);
    path = copy;
}

void IniFile::DeleteParser()
{
    delete parser;
    parser = nullptr;
}

// The rest of the line, cut to ItemChars, then over the line break.
void IniFile::CopyToLineEnd(wchar_t* out)
{
    // Characters past ItemChars - 1 are dropped but still consumed, so the parser always ends up
    // past the line: a 300-character value yields its first 255. A lone '\r' without '\n' stays in
    // the text.
    unsigned n = 0;
    while (parser->NotEnd() && !parser->IsCR()) {
        wchar_t c = parser->GetCurrentChar();
        parser->SkipChar();
        if (n + 1 < ItemChars)
            out[n++] = c;
    }
    out[n] = 0;
    parser->SkipCR();
}

int IniFile::GetComment(wchar_t* out)
{
    if (!parser)
        return 0;
    // A blank line gives an empty comment, and a line starting with ';' gives its text from the
    // ';' on; anything else restores pos so GetSec or GetVar sees the line from its start.
    const wchar_t* start = parser->pos;
    if (!parser->SkipWhite() || !(parser->IsCR() || parser->GetCurrentChar() == L';')) {
        parser->pos = start;
        return 0;
    }
    CopyToLineEnd(out);
    return 1;
}

int IniFile::GetSec(wchar_t* out)
{
    if (!parser)
        return 0;
    parser->SkipWhiteLines();
    if (!parser->MustBe(L'['))
        return 0;
    // The name ends at ']' or at the line break; text after ']' is left for ReadAll, which reports
    // it as a comment.
    unsigned n = 0;
    while (parser->NotEnd() && !parser->IsCR() && parser->GetCurrentChar() != L']') {
        wchar_t c = parser->GetCurrentChar();
        parser->SkipChar();
        if (n + 1 < ItemChars)
            out[n++] = c;
    }
    out[n] = 0;
    parser->MustBe(L']');
    return 1;
}

int IniFile::GetVar(wchar_t* out)
{
    if (!parser)
        return 0;
    parser->SkipWhiteLines();
    // A line starting with '[' or ';' is not a variable, so the section or comment loops take it.
    if (!parser->NotEnd() || parser->IsOneOf(L"[;"))
        return 0;
    unsigned n = 0;
    // The name keeps any spaces around it; 0 when no '=' follows.
    while (parser->NotEnd() && parser->GetCurrentChar() != L'=') {
        wchar_t c = parser->GetCurrentChar();
        parser->SkipChar();
        if (n + 1 < ItemChars)
            out[n++] = c;
    }
    out[n] = 0;
    return parser->MustBe(L'=');
}

int IniFile::GetVal(wchar_t* out)
{
    if (!parser)
        return 0;
    CopyToLineEnd(out);
    return 1;
}

int IniFile::ReadAll(const wchar_t* text, unsigned length)
{
    DeleteParser();
    parser = new Parser(text, length);
    // section starts empty, so comments before the first header come with an empty section; a
    // name=value line before any header makes GetSec fail and ends the reading there.
    wchar_t section[ItemChars] = L"", name[ItemChars], value[ItemChars];
    int ok = CallBack(cbBegin, nullptr, nullptr, nullptr);
    while (ok && GetComment(value))
        ok = CallBack(cbComment, section, value, nullptr);
    while (ok && GetSec(section)) {
        GetVal(value);   // the rest of the header line
        ok = CallBack(cbComment, section, value, nullptr);
        while (ok && GetComment(value))
            ok = CallBack(cbComment, section, value, nullptr);
        while (ok && GetVar(name)) {
            GetVal(value);
            ok = CallBack(cbVariable, section, name, value);
            while (ok && GetComment(value))
                ok = CallBack(cbComment, section, value, nullptr);
        }
    }
    // cbEnd is sent only when no callback stopped the reading, and then the callback's result is
    // returned.
    if (ok)
        ok = CallBack(cbEnd, nullptr, nullptr, nullptr);
    DeleteParser();
    return ok;
}

int IniFile::ReadData()
{
    if (!path || !path[0])
        return 0;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    int ok = 0;
    // Only sizes from 1 byte to just under 1 GiB are read, and the bytes are taken as UTF-16
    // characters: a 9-byte file gives 4 characters. The extra zeroed character from calloc
    // terminates the text.
    if (GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart < 0x40000000) {
        DWORD n = (DWORD)size.QuadPart, got = 0;
        wchar_t* buf = (wchar_t*)calloc(n / 2 + 1, sizeof(wchar_t));
        if (buf && ReadFile(h, buf, n, &got, nullptr) && got == n)
            ok = n / 2 ? ReadAll(buf, n / 2) : 0;
        free(buf);
    } else if (size.QuadPart == 0)
        SetLastError(ERROR_EMPTY);
    CloseHandle(h);
    return ok;
}

int IniFile::WriteData()
{
    // The first call only counts; the second fills n characters, leaving the extra zero from
    // calloc.
    unsigned n = MakeData(nullptr);
    if (!n)
        return 1;
    wchar_t* buf = (wchar_t*)calloc(n + 1, sizeof(wchar_t));
    if (!buf) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    MakeData(buf);
    if (!path || !path[0]) {
        free(buf);
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    // A read-only or hidden file would refuse CREATE_ALWAYS: make it normal first.
    DWORD attrs = GetFileAttributesW(path);
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    int ok = 0;
    if (h != INVALID_HANDLE_VALUE) {
        DWORD put = 0;
        // The characters are written without the terminator and without a byte-order mark; a short
        // write fails.
        ok = WriteFile(h, buf, n * sizeof(wchar_t), &put, nullptr) && put == n * sizeof(wchar_t);
        if (!ok && GetLastError() == 0)
            SetLastError(ERROR_WRITE_FAULT);
        // CloseHandle may change the last error, so the write's error is kept across it and
        // cleared on success.
        DWORD e = GetLastError();
        CloseHandle(h);
        SetLastError(ok ? 0 : e);
    }
    free(buf);
    return ok;
}

void IniFile::WriteSec(wchar_t*& cursor, const wchar_t* section, unsigned& count)
{
    CharAdd(cursor, L'[', count);
    // A null section, name or value is written as empty, and each line ends with CRLF.
    CopyStr(cursor, section ? section : L"", count);
    CopyStr(cursor, L"]\r\n", count);
}

void IniFile::WriteVar(wchar_t*& cursor, const wchar_t* name, const wchar_t* value, unsigned& count)
{
    CopyStr(cursor, name ? name : L"", count);
    CharAdd(cursor, L'=', count);
    CopyStr(cursor, value ? value : L"", count);
    CopyStr(cursor, L"\r\n", count);
}


int IniFile::FindBootFile(const wchar_t* name)
{
    wchar_t* found = nullptr;
    if (!FindBootFile(name, found))
        return 0;
    // path changes only when the file is found, and the old string is freed.
    free(path);
    path = found;
    return 1;
}

int IniFile::FindBootFile(const wchar_t* name, wchar_t*& out)
{
    if (!name)
        return 0;
    RegKey key(RegKey::sz_HKLM_WinCurVer, L"Setup", 0);
    wchar_t dir[40];
    if (!key.IsReady() || key.GetStr(L"BootDir", dir, 40, nullptr) <= 0)
        return 0;
    wchar_t joined[20];
    // A cut name would be another file: refuse what does not fit.
    if (wcslen(dir) + 1 + wcslen(name) > 19)
        return 0;
    // Example: a 2-character folder and an 8-character name join to 11 characters, within the
    // limit.
    FormatStr(joined, 20, L"%s\\%s", dir, name);
    DWORD a = GetFileAttributesW(joined);
    // A directory of that name does not count.
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    size_t n = wcslen(joined) + 1;
    // out receives a malloc copy for the caller to free, and is left untouched on any failure.
    wchar_t* copy = (wchar_t*)malloc(n * sizeof(wchar_t));
    if (!copy)
        return 0;
    memcpy(copy, joined, n * sizeof(wchar_t));
    out = copy;
    return 1;
}
