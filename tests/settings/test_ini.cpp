// Ini files: the reader's callbacks in order, the writer's bytes, the scanner, bad input.
#include "testutil.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Records every callback as one line; stops when asked.
class RecordingIni : public IniFile {
public:
    // One entry per callback: "B", "C|section|text", "V|section|name|value" or "E".
    std::vector<std::wstring> log;
    // Index of the callback that returns 0 to stop the reading; -1 never stops.
    int stopAt = -1;
    int CallBack(CallBackFlag f, const wchar_t* s, const wchar_t* n, const wchar_t* v) override
    {
        std::wstring e;
        switch (f) {
        case cbBegin: e = L"B"; break;
        case cbComment: e = L"C|" + std::wstring(s) + L"|" + n; break;
        case cbVariable: e = L"V|" + std::wstring(s) + L"|" + n + L"|" + v; break;
        case cbEnd: e = L"E"; break;
        }
        log.push_back(e);
        // The entry just added has index size - 1, so stopAt = 0 stops at the first callback.
        return (int)log.size() - 1 == stopAt ? 0 : 1;
    }
};

class WritingIni : public IniFile {
public:
    // WriteSec and WriteVar append to buf and advance count, and the count reached is returned.
    // The non-ASCII section name shows that the file is written as UTF-16 with no byte-order mark.
    unsigned MakeData(wchar_t* buf) override
    {
        unsigned count = 0;
        WriteSec(buf, L"dl", count);
        WriteVar(buf, L"file", L"zelvn64.exe", count);
        WriteVar(buf, L"size", L"", count);
        WriteSec(buf, L"\x00e9t\x00e9", count);
        return count;
    }
};

// A length of 0 reads up to the terminating null, which is why the embedded null in the bad-input
// cases ends the text.
std::vector<std::wstring> Read(const std::wstring& text, int* result = nullptr, unsigned length = 0)
{
    RecordingIni ini;
    int r = ini.ReadAll(text.c_str(), length);
    if (result)
        *result = r;
    return ini.log;
}

} // namespace

TEST(IniRead, TwoSectionsWithACommentAfterAVariable)
{
    int r = 0;
    // Text after a section header comes back as a comment on that section. Blanks inside a value
    // are kept, as in " 2 ".
    auto log = Read(L"[one] rest\r\nk=v\r\n; c\r\n[two]\r\na=1\r\nb= 2 \r\n", &r);
    std::vector<std::wstring> expect = { L"B", L"C|one| rest", L"V|one|k|v", L"C|one|; c", L"C|two|",
                                         L"V|two|a|1", L"V|two|b| 2 ", L"E" };
    EXPECT_EQ(expect, log);
    EXPECT_EQ(1, r);
}

TEST(IniRead, LeadingCommentsEmptyLinesAndLineEnds)
{
    // Empty lines give empty comments, and blanks before ";" are dropped. The name keeps its
    // trailing blank and the value its leading one.
    auto log = Read(L"; head\n\n  ;x\r\n[s]\nname = value\n\n\tk=\r\n");
    std::vector<std::wstring> expect = { L"B", L"C||; head", L"C||", L"C||;x", L"C|s|", L"V|s|name | value",
                                         L"C|s|", L"V|s|k|", L"E" };
    EXPECT_EQ(expect, log);
}

TEST(IniRead, NameRunsOverLinesWithoutEqualsAndMissingEqualsEndsTheSection)
{
    // Without "=", the name runs on across the line end. A last line with no "=" ends the reading
    // without a variable.
    auto log = Read(L"[s]\r\njunk\r\nk=v\r\n[t]\r\nnovalue");
    std::vector<std::wstring> expect = { L"B", L"C|s|", L"V|s|junk\r\nk|v", L"C|t|", L"E" };
    EXPECT_EQ(expect, log);
}

TEST(IniRead, TextBeforeTheFirstSectionEndsTheReading)
{
    int r = 0;
    auto log = Read(L"\xFEFF[s]\r\na=1\r\n", &r);   // a mark is text like any other
    std::vector<std::wstring> expect = { L"B", L"E" };
    EXPECT_EQ(expect, log);
    EXPECT_EQ(1, r);
}

TEST(IniRead, CallbackStopsTheReading)
{
    // Stopping at any of the first four callbacks makes ReadAll return 0 and makes no further
    // callback, not even "E".
    for (int stop = 0; stop < 4; ++stop) {
        RecordingIni ini;
        ini.stopAt = stop;
        EXPECT_EQ(0, ini.ReadAll(L"[s]\r\na=1\r\nb=2\r\n", 0));
        EXPECT_EQ((size_t)stop + 1, ini.log.size());
    }
}

TEST(IniRead, LengthLimitsTheText)
{
    std::wstring text = L"[s]\r\na=1\r\nb=2\r\n";
    auto log = Read(text, nullptr, 10);   // "[s]\r\na=1\r\n"
    std::vector<std::wstring> expect = { L"B", L"C|s|", L"V|s|a|1", L"E" };
    EXPECT_EQ(expect, log);
}

TEST(IniRead, LongItemsAreCut)
{
    std::wstring longName(1000, L'n'), longValue(5000, L'v');
    // Section names, variable names and values are each cut to 255 characters.
    auto log = Read(L"[" + std::wstring(300, L's') + L"]\r\n" + longName + L"=" + longValue + L"\r\n");
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ(L"V|" + std::wstring(255, L's') + L"|" + std::wstring(255, L'n') + L"|" + std::wstring(255, L'v'),
              log[2]);
}

TEST(IniRead, BadInputEndsQuietly)
{
    std::wstring huge(4 * 1024 * 1024, L'x');
    // Each input, including empty, unterminated and 4M-character ones, still gives "B" first and
    // "E" last.
    std::vector<std::wstring> inputs = { L"", L"[", L"[s", L"[s]", L"[s]\r\n=", L"[s]\r\n=\r", L"\r\r\r", huge,
                                         L"[s]\r\n" + huge + L"=1", std::wstring(L"[a]\0b=1", 7) };
    for (auto& in : inputs) {
        auto log = Read(in);
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(L"B", log.front());
        EXPECT_EQ(L"E", log.back());
    }
}

TEST(IniFiles, WriteBytesAndReadBack)
{
    zt::TempDir dir;
    WritingIni w;
    w.SetPath(dir.File(L"a.ini").c_str());
    // The older, longer file and its read-only and hidden attributes must not survive the write.
    zt::WriteFileBytes(w.GetPath(), "an older and longer file that must be replaced entirely");
    SetFileAttributesW(w.GetPath(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    ASSERT_EQ(1, w.WriteData());
    std::wstring text = L"[dl]\r\nfile=zelvn64.exe\r\nsize=\r\n[\x00e9t\x00e9]\r\n";
    EXPECT_EQ(std::string((const char*)text.data(), text.size() * 2), zt::ReadFileBytes(w.GetPath()));
    EXPECT_EQ(0u, GetFileAttributesW(w.GetPath()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    RecordingIni r;
    r.SetPath(w.GetPath());
    EXPECT_EQ(1, r.ReadData());
    std::vector<std::wstring> expect = { L"B", L"C|dl|", L"V|dl|file|zelvn64.exe", L"V|dl|size|",
                                         L"C|\x00e9t\x00e9|", L"E" };
    EXPECT_EQ(expect, r.log);
}

TEST(IniFiles, NothingToWriteMissingAndUnwritable)
{
    zt::TempDir dir;
    IniFile empty;
    empty.SetPath(dir.File(L"none.ini").c_str());
    // With nothing to write, WriteData succeeds without creating a file. A missing file, an empty
    // file or an unset path reads as failure.
    EXPECT_EQ(1, empty.WriteData());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dir.File(L"none.ini").c_str()));
    EXPECT_EQ(0, empty.ReadData());
    zt::WriteFileBytes(dir.File(L"zero.ini"), "");
    empty.SetPath(dir.File(L"zero.ini").c_str());
    EXPECT_EQ(0, empty.ReadData());
    IniFile nopath;
    EXPECT_EQ(0, nopath.ReadData());
    WritingIni w;
    w.SetPath(dir.File(L"no\\such\\a.ini").c_str());
    EXPECT_EQ(0, w.WriteData());
    EXPECT_NE(0u, GetLastError());
}

TEST(IniFiles, OddByteAtTheEndIsIgnored)
{
    zt::TempDir dir;
    std::wstring t = L"[s]\r\na=1";
    // The file's length is one byte past whole UTF-16 characters. The stray byte is dropped, and
    // the text before it reads normally.
    zt::WriteFileBytes(dir.File(L"odd.ini"), std::string((const char*)t.data(), t.size() * 2) + "x");
    RecordingIni r;
    r.SetPath(dir.File(L"odd.ini").c_str());
    EXPECT_EQ(1, r.ReadData());
    std::vector<std::wstring> expect = { L"B", L"C|s|", L"V|s|a|1", L"E" };
    EXPECT_EQ(expect, r.log);
}

TEST(IniParser, Steps)
{
    // IsCR is true only for "\r\n", and SkipLine stops on the "\n". CharCopy copies the current
    // character and advances the output pointer. A length of 2 makes the third character read as
    // end, giving 0.
    Parser p(L" \tx\r\ny\rz\n\n \n[", 0);
    EXPECT_TRUE(p.IsWhite());
    EXPECT_EQ(1, p.SkipWhite());
    EXPECT_EQ(L'x', p.GetCurrentChar());
    EXPECT_EQ(0, p.MustBe(L'y'));
    EXPECT_EQ(1, p.MustBe(L'x'));
    EXPECT_EQ(1, p.IsCR());
    p.SkipCR();
    EXPECT_EQ(L'y', p.GetCurrentChar());
    p.SkipChar();
    EXPECT_EQ(0, p.IsCR());   // a carriage return alone is not a line end
    EXPECT_EQ(1, p.IsOneOf(L"\r;"));
    p.SkipLine();
    EXPECT_EQ(L'\n', p.GetCurrentChar());
    p.SkipWhiteLines();
    EXPECT_EQ(L'[', p.GetCurrentChar());
    wchar_t buf[4] = {}, *o = buf;
    p.CharCopy(o);
    EXPECT_STREQ(L"[", buf);
    EXPECT_EQ(0, p.NotEnd());
    EXPECT_EQ(0, p.SkipWhite());
    Parser limited(L"abc", 2);
    limited.SkipChar();
    limited.SkipChar();
    EXPECT_EQ(0, limited.NotEnd());
    EXPECT_EQ(0, limited.GetCurrentChar());
}

TEST(OvOpts, BitsAndLoaders)
{
    OvOpts a;
    EXPECT_EQ(0ul, (unsigned long)a);
    // Set turns every bit of the mask on or off. SetBits replaces only the masked bits: 0x5 |
    // (0x3C & 0xF0) = 0x35, and clearing 0x1 then leaves 0x34.
    a.Set(0x5, 1);
    EXPECT_TRUE(a.IsOn(0x4));
    EXPECT_FALSE(a.IsOn(0x2));
    a.SetBits(0xF0, 0x3C);
    EXPECT_EQ(0x35u, a.GetBits(0xFF));
    int on = 0;
    a.Get(0x1, on);
    EXPECT_EQ(1, on);
    a.Set(0x1, 0);
    EXPECT_EQ(0x34u, *a.GetPtrAll());
    OvOpts b;
    EXPECT_NE(0, b.IsDifferent(&a));
    b.CopyFrom(&a);
    EXPECT_EQ(0, b.IsDifferent(&a));
    b.Reset();
    EXPECT_EQ(0u, b.opts);

    // A loader works on the options it points to. With a null pointer it reads as 0 and reports
    // every bit off.
    struct Loader : OvOptsLoader {
        using OvOptsLoader::OvOptsLoader;
        int Load() override { return 1; }
        int Store() override { return 1; }
    } la(&a), lb(&b), none(nullptr);
    EXPECT_EQ(0x34u, la.GetAll());
    lb.CopyFrom(&la);
    EXPECT_EQ(0x34ul, (unsigned long)lb);
    EXPECT_EQ(0, lb.IsDifferent(&la));
    lb.Reset();
    EXPECT_NE(0, lb.IsDifferent(&la));
    EXPECT_EQ(0ul, (unsigned long)none);
    EXPECT_EQ(0, none.IsOn(~0u));
}
