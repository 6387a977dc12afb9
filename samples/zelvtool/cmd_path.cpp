// zelvtool path: a few of the path and command-line functions, to try by hand.
#include "zelvtool.h"
#include <wchar.h>

using namespace zelvtool;

namespace {

// Prints each command-line item as the library's OvCmdLine parser hands it over: ParseParam gets
// the parameter with its index, and ParseOption gets the option text. Both overrides return 1.
struct Lister : OvCmdLine {
    using OvCmdLine::OvCmdLine;
    int ParseParam(int index, const wchar_t* text) override
    {
        Out(L"param %d: [%s]\n", index, text);
        return 1;
    }
    int ParseOption(const wchar_t* text) override
    {
        wchar_t value[MAX_PATH];
        // The value that GetCmdLineSwitchData finds for the option is written into a MAX_PATH
        // buffer.
        GetCmdLineSwitchData(text, value, MAX_PATH);
        // An empty value prints nothing after the brackets, while a non-empty one prints as "
        // value X".
        Out(L"option: [%s]%s%s\n", text, value[0] ? L" value " : L"", value);
        return 1;
    }
};

int PathUsage()
{
    Err(L"usage: zelvtool path full PATH [BASE]   the full form of a (relative) path\n"
        L"       zelvtool path quote TEXT         quotes added when the text holds a blank\n"
        L"       zelvtool path parse LINE         program, arguments and items of a command line\n"
        L"       zelvtool path split PATH         folder, name and extension\n"
        L"       zelvtool path short PATH         the short (8.3) form\n"
        L"       zelvtool path long PATH          the long form, in the case stored on disk\n"
        L"       zelvtool path encode NAME        characters a file name cannot hold as &#NN;\n"
        L"       zelvtool path decode NAME        back again\n");
    return 2;
}

// argv[0] is "path", argv[1] names the function and argv[2] is its argument, and only "full" reads
// argv[3]. The exit code is 0 when the function reports success, 1 when it fails and 2 for usage.
int Path(int argc, wchar_t** argv)
{
    if (argc < 3)
        return PathUsage();
    const wchar_t* fn = argv[1];
    const wchar_t* arg = argv[2];
    wchar_t buf[MAX_PATH];
    int ok = 1;
    if (!wcscmp(fn, L"full")) {
        // The argument is copied into buf because these functions work on the buffer they are
        // given, and FormatStr keeps the copy within MAX_PATH.
        FormatStr(buf, MAX_PATH, L"%s", arg);
        // The optional fourth argument is the base folder; without it nullptr is passed.
        ok = MakeFullPathName(buf, argc > 3 ? argv[3] : nullptr);
        Out(L"%s\n", buf);
    } else if (!wcscmp(fn, L"quote")) {
        FormatStr(buf, MAX_PATH, L"%s", arg);
        ok = AddQuotesIfSpace(buf);
        Out(L"%s\n", buf);
    } else if (!wcscmp(fn, L"parse")) {
        wchar_t program[MAX_PATH], args[MAX_PATH];
        ok = ParseCmdLn(arg, program, args);
        Out(L"program: [%s]\narguments: [%s]\n", program, args);
        // The line is taken apart twice: ParseCmdLn splits it into program and arguments, and
        // Lister then prints it item by item.
        Lister items(arg);
        items.Parse();
    } else if (!wcscmp(fn, L"split")) {
        wchar_t folder[MAX_PATH], name[MAX_PATH], ext[MAX_PATH];
        // split reports no result, so ok stays 1 and the exit code is 0.
        ParsePath(folder, name, ext, arg);
        Out(L"folder: [%s]\nname: [%s]\next: [%s]\n", folder, name, ext);
    } else if (!wcscmp(fn, L"short")) {
        FormatStr(buf, MAX_PATH, L"%s", arg);
        ok = ConvertToShortPath(buf);
        Out(L"%s\n", buf);
    } else if (!wcscmp(fn, L"long")) {
        FormatStr(buf, MAX_PATH, L"%s", arg);
        ok = DosPathToShellPath(buf);
        Out(L"%s\n", buf);
    } else if (!wcscmp(fn, L"encode")) {
        // encode and decode read arg and write into buf rather than working in place.
        ok = EncodeFileName(buf, arg);
        Out(L"%s\n", buf);
    } else if (!wcscmp(fn, L"decode")) {
        ok = DecodeFileName(buf, arg);
        Out(L"%s\n", buf);
    } else {
        return PathUsage();
    }
    return ok ? 0 : 1;
}

} // namespace

ZELVTOOL_COMMAND(cmdPath, L"path", L"path FUNCTION ARGS       full, quote, parse, split, short, long, encode, decode", Path);
