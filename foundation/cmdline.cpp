/*
 * Splits command lines: the free functions take the program and the rest, or test switches of the
 * form /name or -name with an optional :value. OvCmdLine cuts a whole line into items at a
 * separator and hands each one to ParseParam or ParseOption, which a derived class overrides. Init
 * stores the line, and Parse walks it and records the first refused item.
 */
#include "foundation/cmdline.h"
#include "foundation/pathchars.h"
#include <wchar.h>
#include <stdlib.h>

using namespace pathchars;

namespace {

bool IsSign(wchar_t c) { return c == L'-' || c == L'/'; }

// True when text starts with prefix, compared with SameChar; false when text ends first.
bool IBegins(const wchar_t* text, const wchar_t* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (!*text || !SameChar(*text, *prefix))
            return false;
    return true;
}

// The first item of a command line: [begin, end) and where the text after it starts.
const wchar_t* FirstItem(const wchar_t* line, const wchar_t*& begin, const wchar_t*& end)
{
    const wchar_t* p = line;
    while (IsBlank(*p))
        ++p;
    // A quoted item runs to the next quote, which is skipped, or to the end when none follows: for
    // the line "C:\a b\x.exe" -q, the item is C:\a b\x.exe and the rest begins at the blank before
    // -q.
    if (*p == L'"') {
        begin = ++p;
        while (*p && *p != L'"')
            ++p;
        end = p;
        if (*p)
            ++p;
    } else {
        begin = p;
        while (*p && !IsBlank(*p))
            ++p;
        end = p;
    }
    return p;
}

} // namespace

int ParseCmdLn(const wchar_t* line, wchar_t* program, wchar_t* args, unsigned size)
{
    if (!program || size == 0)
        return 0;
    program[0] = 0;
    if (args)
        args[0] = 0;
    if (!line)
        return 0;
    const wchar_t *b, *e;
    const wchar_t* rest = FirstItem(line, b, e);
    // Copy reports whether the text fit; program and args are both tried, and a failure in either
    // gives ERROR_INSUFFICIENT_BUFFER and 0.
    bool ok = Copy(program, size, b, (size_t)(e - b));
    // Only the blanks after the program go: a quoted first argument keeps its quotes.
    while (IsBlank(*rest))
        ++rest;
    if (args)
        ok = Copy(args, size, rest) && ok;
    if (!ok) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return program[0] != 0;
}

int GetCmdLnPath(const wchar_t* line, wchar_t* out, unsigned size)
{
    if (!out || size == 0)
        return 0;
    out[0] = 0;
    if (!line)
        return 0;
    const wchar_t *b, *e;
    FirstItem(line, b, e);
    Copy(out, size, b, (size_t)(e - b));
    return out[0] != 0;
}

const wchar_t* GetCmdLnArg(const wchar_t* line, wchar_t* rest, unsigned size)
{
    if (rest && size)
        rest[0] = 0;
    if (!line)
        return nullptr;
    const wchar_t* p = line;
    while (IsBlank(*p))
        ++p;
    // A line starting with / has no program: the whole line, from that switch on, is the argument.
    if (*p != L'/') {
        const wchar_t *b, *e;
        p = FirstItem(line, b, e);
        while (IsBlank(*p))
            ++p;
    }
    if (!*p)
        return nullptr;
    if (rest && size)
        Copy(rest, size, p);
    return p;
}

int IsCmdLineOption(const wchar_t* arg, const wchar_t* name)
{
    if (!arg || !name)
        return 0;
    if (IEqual(arg, name))
        return 1;
    // Matches the name alone or the name preceded by one - or /, as IEqual compares: "-help" and
    // "help" both match "help".
    return IsSign(arg[0]) && IEqual(arg + 1, name);
}

int IsCmdLineSwitchPrefix(const wchar_t* arg, const wchar_t* name)
{
    if (!arg || !name || !IsSign(arg[0]))
        return 0;
    // name only has to begin the text after the sign: "/language" matches "lang".
    if (IBegins(arg + 1, name))
        return 1;
    // A name given with its own sign ("/lang") matches without it; a plain name is not shortened.
    return IsSign(name[0]) && IBegins(arg + 1, name + 1);
}

int GetCmdLineSwitchData(const wchar_t* arg, wchar_t* out, unsigned size)
{
    if (!out || size == 0)
        return 0;
    out[0] = 0;
    // The value starts after the first colon, so "/out:C:\x" gives "C:\x".
    const wchar_t* colon = arg ? wcschr(arg, L':') : nullptr;
    if (!colon)
        return 0;
    Copy(out, size, colon + 1);
    return 1;
}

// ---- OvCmdLine ----

OvCmdLine::OvCmdLine(const wchar_t* line, wchar_t sep)
    : paramCount(0), cmdLine(nullptr), separator(L' '), errorNum(-1)
{
    errorText[0] = 0;
    Init(line, sep);
}

OvCmdLine::~OvCmdLine() {}

void OvCmdLine::Init(const wchar_t* line, wchar_t sep)
{
    cmdLine = line;
    separator = sep;
    errorNum = -1;
    errorText[0] = 0;
}

// The default handlers accept every item.
int OvCmdLine::ParseParam(int, const wchar_t*) { return 1; }
int OvCmdLine::ParseOption(const wchar_t*) { return 1; }
int OvCmdLine::GetErrorParamNum() const { return errorNum; }
const wchar_t* OvCmdLine::GetErrorParamOrOption() const { return errorText; }

int OvCmdLine::Parse()
{
    paramCount = 0;
    errorNum = -1;
    errorText[0] = 0;
    if (!cmdLine)
        return 1;
    size_t cap = MAX_PATH;
    wchar_t* item = (wchar_t*)malloc(cap * sizeof(wchar_t));
    if (!item) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    bool quoted = false;
    int result = 1;
    const wchar_t* p = cmdLine;
    while (*p) {
        // Blanks before each item are skipped even when the separator is another character.
        while (*p == L' ')
            ++p;
        if (!*p)
            break;
        bool option = false;
        // A sign starts an option only outside quotes; the quoted state carries across items when
        // a quote is left open.
        if (!quoted && IsSign(*p)) {
            option = true;
            ++p;
        }
        size_t n = 0;
        for (; *p; ++p) {
            wchar_t c = *p;
            if (c == L'"') {
                if (p[1] == L'"') {
                    ++p;   // two quotes stand for one
                } else {
                    quoted = !quoted;
                    continue;
                }
            } else if (c == separator && !quoted) {
                break;
            }
            // Grows while keeping room for the terminator: with cap 260, storing a character when
            // n is 259 first doubles the buffer to 520.
            if (n + 1 >= cap) {
                wchar_t* bigger = (wchar_t*)realloc(item, cap * 2 * sizeof(wchar_t));
                if (!bigger) {
                    free(item);
                    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                    return 0;
                }
                item = bigger;
                cap *= 2;
            }
            item[n++] = c;
        }
        if (*p)
            ++p;   // the separator
        // Trailing spaces are dropped, so with separator ',' the text "a b ," yields the item "a
        // b".
        while (n > 0 && item[n - 1] == L' ')
            --n;
        item[n] = 0;
        bool accepted = true;
        // An empty option, such as a lone "-", is not passed to ParseOption and is accepted.
        if (option) {
            if (n > 0 && !ParseOption(item)) {
                accepted = false;
                // errorNum is 0 for a refused option and the 1-based parameter number for a
                // refused parameter; -1 means none.
                errorNum = 0;
            }
        } else {
            int index = paramCount++;
            if (!ParseParam(index, item)) {
                accepted = false;
                errorNum = index + 1;
            }
        }
        if (!accepted) {
            // The refused item, cut to MAX_PATH characters, is kept for GetErrorParamOrOption, and
            // parsing stops there.
            Copy(errorText, MAX_PATH, item);
            result = 0;
            break;
        }
    }
    free(item);
    return result;
}

int OvCmdLine::IsOption(const wchar_t* arg, const wchar_t* name, wchar_t* value, unsigned size)
{
    if (value && size)
        value[0] = 0;
    if (!arg || !name)
        return 0;
    // One sign is dropped from each side, then the names are compared up to a colon or the end,
    // and both must end at the same point: "/out:x.txt" against "-out" matches with value "x.txt",
    // while "/o" against "out" does not.
    if (IsSign(*arg))
        ++arg;
    if (IsSign(*name))
        ++name;
    size_t i = 0;
    while (arg[i] && arg[i] != L':' && name[i] && name[i] != L':' && SameChar(arg[i], name[i]))
        ++i;
    bool argEnds = !arg[i] || arg[i] == L':';
    bool nameEnds = !name[i] || name[i] == L':';
    // i == 0 refuses an empty name such as "/:x".
    if (!argEnds || !nameEnds || i == 0)
        return 0;
    if (value && size && arg[i] == L':')
        Copy(value, size, arg + i + 1);
    return 1;
}
