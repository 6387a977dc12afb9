// Counting writers and double-NUL-terminated lists built in two passes.
#include "testutil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The first pass only measures: "ab" with its NUL is 3 and "c" with its NUL is 2, so the count is
// 5 and no buffer exists yet. Start turns the object into a writer with an emptied count, so the
// same adds must be replayed to fill it.
TEST(MultiStr, TwoPassesGiveTheListAndItsLength)
{
    MultiStr m;
    EXPECT_TRUE(m.IsEmpty());
    m.AddStrZ(L"ab");
    m.AddStrZ(L"c");
    EXPECT_EQ(5u, m.GetCount());
    EXPECT_EQ(nullptr, m.GetBuffer());
    // Start sizes the buffer from the measured count, then resets the count; IsEmpty being true
    // again shows the writing pass counts from zero.
    ASSERT_TRUE(m.Start());
    EXPECT_TRUE(m.IsEmpty());
    m.AddStrZ(L"ab");
    m.AddStrZ(L"c");
    m.Finish();
    EXPECT_EQ(5u, m.GetCount());
    // Six characters are compared: the five counted plus the closing NUL, which Finish writes but
    // GetCount does not include.
    EXPECT_EQ(std::wstring(L"ab\0c\0\0", 6), std::wstring(m.GetBuffer(), 6));
    // Free releases the buffer and empties the count, so the object reads as unused again.
    m.Free();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(nullptr, m.GetBuffer());
}

// The same sequence of adds runs twice, first measuring and then, after Start, writing. Per pass:
// "k", "=" and "v" are 3, AddZ is 1 and the null AddStrZ is 1, so 5; a null AddStr adds nothing.
TEST(MultiStr, EveryAddCountsAndWrites)
{
    MultiStr m;
    for (int pass = 0; pass < 2; ++pass) {
        m.AddStr(L"k");
        m.AddChar(L'=');
        m.AddStr(nullptr);
        m.AddStr(L"v");
        m.AddZ();
        m.AddStrZ(nullptr);   // an empty entry: just its terminator
        if (pass == 0) {
            EXPECT_EQ(5u, m.GetCount());
            ASSERT_TRUE(m.Start());
        }
    }
    m.Finish();
    EXPECT_EQ(5u, m.GetCount());
    EXPECT_EQ(std::wstring(L"k=v\0\0\0", 6), std::wstring(m.GetBuffer(), 6));
    // Detach hands the buffer to the caller, who releases it with free; afterwards the object
    // holds no buffer.
    wchar_t* taken = m.Detach();
    EXPECT_EQ(nullptr, m.GetBuffer());
    free(taken);
}

// With nothing measured, Start still reports success but allocates nothing, and Finish leaves the
// buffer null and the count at 0.
TEST(MultiStr, NothingMeasuredAllocatesNothing)
{
    MultiStr m;
    EXPECT_TRUE(m.Start());
    m.Finish();
    EXPECT_EQ(nullptr, m.GetBuffer());
    EXPECT_EQ(0u, m.GetCount());
}

// The writing pass adds more than was measured; only the first 3 counted characters survive and
// the final NUL still lands inside the 4-character buffer.
TEST(MultiStr, AWritingPassThatAddsMoreIsCutNotOverrun)
{
    MultiStr m;
    m.AddStrZ(L"ab");
    ASSERT_TRUE(m.Start());   // 4 characters: room for "ab", its NUL and the final NUL
    m.AddStrZ(L"abcdefgh");
    m.AddStrZ(L"more");
    m.Finish();
    EXPECT_EQ(3u, m.GetCount());
    EXPECT_EQ(std::wstring(L"ab\0\0", 4), std::wstring(m.GetBuffer(), 4));
}

// The same writer runs first with a null cursor, which only counts, then with a real one. The
// counts add to 10: "one" 3, "|" 1, "two" 3, "3" with its NUL 2, and the null string's lone NUL 1.
// In this counted form the cursor stays on the text, so "one" and "|" join without a NUL between
// them.
TEST(CountingCursor, MeasureThenWrite)
{
    auto writeAll = [](wchar_t*& dst, unsigned& count) {
        StrCopy(dst, L"one", count);
        CharAdd(dst, L'|', count);
        CopyStr(dst, L"two", count);
        CopyStrZ(dst, L"3", count);
        CopyStrZ(dst, nullptr, count);
    };
    wchar_t* none = nullptr;
    unsigned count = 0;
    writeAll(none, count);
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(10u, count);
    // One extra slot filled with '#' catches any write past the counted length.
    std::vector<wchar_t> buf(count + 1, L'#');
    wchar_t* cur = buf.data();
    count = 0;
    writeAll(cur, count);
    EXPECT_EQ(10u, count);
    // The writing pass must give the same count and leave the cursor exactly at the end of what it
    // counted.
    EXPECT_EQ(buf.data() + 10, cur);
    EXPECT_EQ(std::wstring(L"one|two3\0\0#", 11), std::wstring(buf.data(), 11));
}

TEST(CountingCursor, CharacterAndPointerSteps)
{
    const wchar_t text[] = L"xyz";
    const wchar_t* p = text;
    // IncPsz returns the pointer after stepping, while PszInc returns it as it was before the
    // step; from text, the two calls leave p at text + 2.
    EXPECT_EQ(L'x', CharAt(p));
    EXPECT_EQ(text + 1, IncPsz(p));
    EXPECT_EQ(text + 1, PszInc(p));
    EXPECT_EQ(text + 2, p);
    // DecPsz steps back but stops at the start given as its first argument, so a third step from
    // text stays at text.
    EXPECT_EQ(text + 1, DecPsz(text, p));
    DecPsz(text, p);
    EXPECT_EQ(text, DecPsz(text, p));   // never before the start

    wchar_t out[8] = {};
    wchar_t* d = out;
    const wchar_t* s = L"ab";
    // CharCopy copies one character and advances both pointers, returning false once it has copied
    // the terminator; after "a", "b" and the NUL, d is at out + 3.
    EXPECT_TRUE(CharCopy(d, s));
    EXPECT_TRUE(CharCopy(d, s));
    EXPECT_FALSE(CharCopy(d, s));   // the terminator
    EXPECT_EQ(out + 3, d);
    wchar_t* nul = nullptr;
    CharAdd(nul, L'q');             // a null destination takes nothing
    EXPECT_EQ(nullptr, nul);
    d = out;
    s = L"hello";
    // This two-argument StrCopy leaves both pointers past the NUL: d at out + 6 for "hello", and s
    // one past the terminator, so s[-1] is 0.
    StrCopy(d, s);
    EXPECT_EQ(out + 6, d);
    EXPECT_STREQ(L"hello", out);
    EXPECT_EQ(0, s[-1]);
}
