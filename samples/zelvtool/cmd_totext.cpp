// zelvtool totext: rewrites a text file in another of the four text formats.
#include "zelvtool.h"
#include <wchar.h>

using namespace zelvtool;

namespace {

struct FormatName {
    const wchar_t* name;
    int format;
};
// Format names for the command line, matched without regard to case.
const FormatName kFormats[] = {
    {L"ansi", TextFmtAnsi}, {L"utf16", TextFmtUnicode}, {L"utf16be", TextFmtUnicodeBE}, {L"utf8", TextFmtUtf8},
};

int ToText(int argc, wchar_t** argv)
{
    int format = -1;
    // The lookup runs only when exactly FILE and FORMAT are given; any other count leaves format
    // at -1 and prints the usage.
    if (argc == 3)
        for (const FormatName& f : kFormats)
            if (!_wcsicmp(argv[2], f.name))
                format = f.format;
    if (format < 0) {
        Err(L"usage: zelvtool totext FILE FORMAT\n"
            L"  FORMAT: ansi (no mark), utf16 (FF FE), utf16be (FE FF) or utf8 (EF BB BF)\n");
        return 2;
    }
    const wchar_t* path = argv[1];
    // The last error is cleared first, so that a null text with ERROR_EMPTY is recognised as an
    // empty file and rewritten as empty text rather than reported.
    SetLastError(0);
    wchar_t* text = OvFile::ReadText(path);
    if (!text && GetLastError() != ERROR_EMPTY) {
        Err(L"zelvtool totext: cannot read %s (error %lu)\n", path, GetLastError());
        return 1;
    }
    // The file is rewritten in place under its own name.
    int ok = OvFile::WriteText(path, text ? text : L"", format);
    // The error is saved before wcslen and FreeText run.
    DWORD e = GetLastError();
    size_t chars = text ? wcslen(text) : 0;
    OvFile::FreeText(text);
    if (!ok) {
        Err(L"zelvtool totext: cannot write %s (error %lu)\n", path, e);
        return 1;
    }
    Out(L"%s: %Iu characters written as %s\n", path, chars, argv[2]);
    return 0;
}

} // namespace

ZELVTOOL_COMMAND(cmdToText, L"totext", L"totext FILE FORMAT      rewrites a text file as ansi, utf16, utf16be or utf8", ToText);
