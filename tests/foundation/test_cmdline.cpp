// Command lines: program and arguments, switches and the OvCmdLine parser.
#include "testutil.h"
#include "pathtestutil.h"
#include <gtest/gtest.h>

TEST(CmdLine, ProgramAndArguments)
{
    // ParseCmdLn skips leading blanks and takes a quoted or blank-ended program. The rest, after
    // its leading blanks, becomes the arguments, with quotes and trailing blanks kept. A blank or
    // empty line returns 0 with both outputs empty.
    struct { const wchar_t *line, *program, *args; int ok; } cases[] = {
        { L"notepad.exe a.txt", L"notepad.exe", L"a.txt", 1 },
        { L"  \"C:\\Program Files\\x.exe\"   -a  \"b c\" ", L"C:\\Program Files\\x.exe", L"-a  \"b c\" ", 1 },
        // The quote of a quoted first argument stays with it.
        { L"x.exe \"first arg\" second", L"x.exe", L"\"first arg\" second", 1 },
        { L"\"x.exe\"\"arg\"", L"x.exe", L"\"arg\"", 1 },
        { L"x.exe", L"x.exe", L"", 1 },
        { L"\"unterminated path", L"unterminated path", L"", 1 },
        { L"   ", L"", L"", 0 },
        { L"", L"", L"", 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        wchar_t program[MAX_PATH], args[MAX_PATH];
        EXPECT_EQ(c.ok, ParseCmdLn(c.line, program, args));
        EXPECT_STREQ(c.program, program);
        EXPECT_STREQ(c.args, args);
        // The overload without an arguments buffer returns the same result and program.
        EXPECT_EQ(c.ok, ParseCmdLn(c.line, program));
        EXPECT_STREQ(c.program, program);
    }

    // GetCmdLnPath returns nonzero only when it finds a path. GetCmdLnArg returns a pointer into
    // the line past the program and its blanks, or null with an empty copy when nothing follows. A
    // first item starting with a slash still comes back as the path, yet the argument is the whole
    // trimmed line.
    struct { const wchar_t *line, *path, *arg; } paths[] = {
        { L" \t\"C:\\a b\\x.exe\" \t/s file", L"C:\\a b\\x.exe", L"/s file" },
        { L"x.exe\targ", L"x.exe", L"arg" },
        { L"  /switch rest", L"/switch", L"/switch rest" },
        { L"x.exe   ", L"x.exe", nullptr },
        { L"", L"", nullptr },
    };
    for (auto& c : paths) {
        SCOPED_TRACE(c.line);
        wchar_t out[MAX_PATH], rest[MAX_PATH];
        EXPECT_EQ(c.path[0] != 0, !!GetCmdLnPath(c.line, out, MAX_PATH));
        EXPECT_STREQ(c.path, out);
        const wchar_t* a = GetCmdLnArg(c.line, rest);
        if (c.arg) {
            ASSERT_NE(nullptr, a);
            EXPECT_STREQ(c.arg, a);
            EXPECT_STREQ(c.arg, rest);
            EXPECT_GE(a, c.line);   // a pointer into the line itself
            EXPECT_LT(a, c.line + wcslen(c.line));
        } else {
            EXPECT_EQ(nullptr, a);
            EXPECT_STREQ(L"", rest);
        }
    }
    wchar_t small[5];
    // A 5-character buffer gets 4 characters and the terminator.
    GetCmdLnPath(L"abcdefgh", small, 5);
    EXPECT_STREQ(L"abcd", small);
}

TEST(CmdLine, Switches)
{
    // A switch matches with a slash, a dash or no sign, ignoring case, but only as the whole name
    // and with a single sign.
    EXPECT_TRUE(IsCmdLineOption(L"/HELP", L"help"));
    EXPECT_TRUE(IsCmdLineOption(L"-help", L"Help"));
    EXPECT_TRUE(IsCmdLineOption(L"help", L"help"));
    EXPECT_FALSE(IsCmdLineOption(L"//help", L"help"));
    EXPECT_FALSE(IsCmdLineOption(L"/helper", L"help"));

    // A prefix test needs a sign on the text but accepts the name with or without one; the text
    // may run past the name.
    EXPECT_TRUE(IsCmdLineSwitchPrefix(L"/LANG:en", L"lang"));
    EXPECT_TRUE(IsCmdLineSwitchPrefix(L"-language", L"lang"));
    EXPECT_TRUE(IsCmdLineSwitchPrefix(L"/lang", L"/lang"));
    EXPECT_TRUE(IsCmdLineSwitchPrefix(L"/lang", L"-lang"));
    EXPECT_FALSE(IsCmdLineSwitchPrefix(L"lang", L"lang"));
    // A plain name is never shortened by its first letter.
    EXPECT_FALSE(IsCmdLineSwitchPrefix(L"/ang", L"lang"));
    EXPECT_FALSE(IsCmdLineSwitchPrefix(L"/la", L"lang"));

    wchar_t out[MAX_PATH];
    // The data is everything after the colon; with no colon the call fails and leaves the output
    // empty.
    EXPECT_TRUE(GetCmdLineSwitchData(L"/lang:en", out));
    EXPECT_STREQ(L"en", out);
    EXPECT_TRUE(GetCmdLineSwitchData(L"/path:C:\\x", out));
    EXPECT_STREQ(L"C:\\x", out);
    EXPECT_FALSE(GetCmdLineSwitchData(L"/lang", out));
    EXPECT_STREQ(L"", out);
}

namespace {

// Records each handler call as P<index>[text] or O[text], and refuses the chosen parameter index
// or option text, so the tests can see both order and stopping.
struct Recorder : OvCmdLine {
    using OvCmdLine::OvCmdLine;
    std::vector<std::wstring> calls;
    int refuseParam = -1;
    std::wstring refuseOption;
    int ParseParam(int index, const wchar_t* text) override
    {
        calls.push_back(L"P" + std::to_wstring(index) + L"[" + text + L"]");
        return index != refuseParam;
    }
    int ParseOption(const wchar_t* text) override
    {
        calls.push_back(std::wstring(L"O[") + text + L"]");
        return refuseOption != text;
    }
};

std::wstring Join(const std::vector<std::wstring>& v)
{
    std::wstring s;
    for (auto& x : v)
        s += x;
    return s;
}

} // namespace

TEST(CmdLine, ParserCallsItsHandlers)
{
    // Parameters are numbered apart from options. Only the separator splits items, so a tab stays
    // inside one, and a doubled quote gives a literal quote. With a comma separator, the blanks
    // around items are dropped.
    struct { const wchar_t* line; wchar_t sep; const wchar_t* calls; } cases[] = {
        { L"a \"b c\" /x:1 \"\"d\"\"", L' ', L"P0[a]P1[b c]O[x:1]P2[\"d\"]" },
        { L"  -v   file.txt  ", L' ', L"O[v]P0[file.txt]" },
        { L"a\tb c", L' ', L"P0[a\tb]P1[c]" },
        { L"/ - x", L' ', L"P0[x]" },                    // a sign alone is ignored
        { L"\"open quote x\" y \"z", L' ', L"P0[open quote x]P1[y]P2[z]" },
        { L"\"carried a b", L' ', L"P0[carried a b]" },  // quoting carries on to the end
        { L"a,b c , d", L',', L"P0[a]P1[b c]P2[d]" },
        { L"say \"\"hi\"\"", L' ', L"P0[say]P1[\"hi\"]" },
        { L"", L' ', L"" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The error number is -1 both before parsing and after a parse that accepts everything.
        Recorder r(c.line, c.sep);
        EXPECT_EQ(-1, r.GetErrorParamNum());
        EXPECT_EQ(1, r.Parse());
        EXPECT_EQ(c.calls, Join(r.calls));
        EXPECT_EQ(-1, r.GetErrorParamNum());
    }
}

TEST(CmdLine, ParserStopsAtARefusedItem)
{
    Recorder r(L"one two /bad three");
    r.refuseParam = 1;
    // A refused parameter stops the parse at once and is reported as index plus one, so index 1
    // gives 2. A refused option reports 0. Either way the refused text is kept.
    EXPECT_EQ(0, r.Parse());
    EXPECT_EQ(2, r.GetErrorParamNum());
    EXPECT_STREQ(L"two", r.GetErrorParamOrOption());
    EXPECT_EQ(L"P0[one]P1[two]", Join(r.calls));

    Recorder o(L"one /bad three");
    o.refuseOption = L"bad";
    EXPECT_EQ(0, o.Parse());
    EXPECT_EQ(0, o.GetErrorParamNum());
    EXPECT_STREQ(L"bad", o.GetErrorParamOrOption());
    EXPECT_EQ(L"P0[one]O[bad]", Join(o.calls));

    // Parsing again resets; Init binds another line.
    o.Init(L"fine");
    EXPECT_EQ(-1, o.GetErrorParamNum());
    EXPECT_EQ(1, o.Parse());

    // The base class accepts everything.
    OvCmdLine base(L"a /b \"c d\"");
    EXPECT_EQ(1, base.Parse());
}

TEST(CmdLine, LongItemsAndTheirErrorText)
{
    // Lengths 259 to 261 sit around the 260-character MAX_PATH, and 5000 is far past it.
    for (size_t n : { 259u, 260u, 261u, 5000u }) {
        SCOPED_TRACE(n);
        std::wstring item(n, L'i');
        std::wstring line = L"first " + item;
        Recorder r(line.c_str());
        r.refuseParam = 1;
        EXPECT_EQ(0, r.Parse());
        ASSERT_EQ(2u, r.calls.size());
        EXPECT_EQ(L"P1[" + item + L"]", r.calls[1]);   // items have no length limit
        EXPECT_EQ(2, r.GetErrorParamNum());
        EXPECT_EQ(item.substr(0, 259), r.GetErrorParamOrOption());   // the error text is cut to its buffer
    }
}

TEST(CmdLine, IsOption)
{
    OvCmdLine c;
    wchar_t value[MAX_PATH];
    // The name must match exactly up to the colon, so both shorter and longer names fail. The
    // value is everything after the first colon, later colons included.
    EXPECT_EQ(1, c.IsOption(L"/lang:en", L"lang", value));
    EXPECT_STREQ(L"en", value);
    EXPECT_EQ(0, c.IsOption(L"/lang:en", L"lan", value));
    EXPECT_EQ(0, c.IsOption(L"/lang:en", L"language", value));
    // A wanted name may carry its own sign and colon, matched ignoring case; with no value given
    // the output is empty.
    EXPECT_EQ(1, c.IsOption(L"-LANG", L"/lang:", value));
    EXPECT_STREQ(L"", value);
    EXPECT_EQ(1, c.IsOption(L"lang:a:b", L"lang", value));
    EXPECT_STREQ(L"a:b", value);
    EXPECT_EQ(1, c.IsOption(L"/x:1", L"x", nullptr));
    wchar_t small[4];
    // A 4-character buffer keeps 3 characters and the terminator.
    EXPECT_EQ(1, c.IsOption(L"/x:123456", L"x", small, 4));
    EXPECT_STREQ(L"123", small);
}

TEST(CmdLine, WritersStayInTheirBuffers)
{
    // For lengths 258 to 261, ParseCmdLn succeeds only below MAX_PATH. Every writer leaves its
    // guarded buffer intact and holds at most the first 259 characters.
    for (size_t n : { 258u, 259u, 260u, 261u }) {
        SCOPED_TRACE(n);
        bool fits = n < MAX_PATH;
        std::wstring program = zt::PathOfLength(n);
        std::wstring args = zt::PathOfLength(n, L"/a");
        std::wstring line = L"\"" + program + L"\" " + args;
        zt::GuardedPath p, a, path, rest, data;
        EXPECT_EQ(fits, !!ParseCmdLn(line.c_str(), p, a));
        EXPECT_TRUE(p.Intact() && a.Intact());
        EXPECT_EQ(program.substr(0, 259), p.Str());
        EXPECT_EQ(args.substr(0, 259), a.Str());
        GetCmdLnPath(line.c_str(), path, MAX_PATH);
        EXPECT_TRUE(path.Intact());
        EXPECT_EQ(program.substr(0, 259), path.Str());
        GetCmdLnArg(line.c_str(), rest, MAX_PATH);
        EXPECT_TRUE(rest.Intact());
        EXPECT_EQ(args.substr(0, 259), rest.Str());
        std::wstring sw = L"/d:" + program;
        GetCmdLineSwitchData(sw.c_str(), data, MAX_PATH);
        EXPECT_TRUE(data.Intact());
        EXPECT_EQ(program.substr(0, 259), data.Str());
        OvCmdLine c;
        zt::GuardedPath value;
        EXPECT_EQ(1, c.IsOption(sw.c_str(), L"d", value));
        EXPECT_TRUE(value.Intact());
        EXPECT_EQ(program.substr(0, 259), value.Str());
    }
}
