// Include and exclude mask lists.
#include "testutil.h"
#include <gtest/gtest.h>

namespace {
// Exposes the protected matcher.
struct Probe : Filter {
    using Filter::MatchCore;
    using Filter::MatchOkay;
};
}

TEST(Filter, MaskCoreCases)
{
    // '*' stands for any run of characters, none included, while '?' and '.' are only themselves;
    // letters compare without case, so "*.*" needs a dot and "a?c" matches only a literal question
    // mark.
    struct { const wchar_t* mask; const wchar_t* name; int match; } cases[] = {
        {L"*.txt", L"A.TXT", 1},      {L"*.txt", L"a.txt.bak", 0}, {L"*.*", L"readme", 0},
        {L"*", L"abc", 1},            {L"abc*", L"abc", 1},        {L"*~", L"file~", 1},
        {L"a*c", L"abc", 1},          {L"a*c", L"ac", 1},          {L"a?c", L"abc", 0},
        {L"a?c", L"A?C", 1},          {L"", L"", 1},               {L"", L"a", 0},
        {L"*", L"", 1},               {L"**", L"", 1},             {L"*x", L"", 0},
        {L"abc", L"ab", 0},           {L"ab", L"abc", 0},          {L"a*b*c", L"aXbYc", 1},
        {L"a*b*c", L"aXbY", 0},       {L"*.tar.gz", L"x.tar.gz", 1}, {L"*a", L"bba", 1},
        {L"\x00e9*", L"\x00c9t\x00e9", 1},   // case folding beyond ASCII goes through CharUpperW
    };
    for (auto& c : cases)
        EXPECT_EQ(c.match, Probe::MatchCore(c.mask, c.name)) << "mask '" << zt::Narrow(c.mask) << "' name '"
                                                            << zt::Narrow(c.name) << "'";
    EXPECT_TRUE(Probe::MatchOkay(L""));
    EXPECT_TRUE(Probe::MatchOkay(L"*x"));
    EXPECT_FALSE(Probe::MatchOkay(L"x*"));
}

TEST(Filter, ListsWithSeparators)
{
    // The third argument lists separator characters; any one of them ends a mask.
    Filter f(L"*.txt;*.doc", nullptr, L";");
    EXPECT_TRUE(f.Match(L"x.doc"));
    EXPECT_TRUE(f.Match(L"x.TXT"));
    EXPECT_FALSE(f.Match(L"x.pdf"));
    Filter blank(L"*.txt; *.doc", nullptr, L";");
    EXPECT_FALSE(blank.Match(L"x.doc"));   // the second mask begins with a blank
    // The blank after the separator is kept as part of the mask " *.doc", so only a name starting
    // with a blank matches it.
    EXPECT_TRUE(blank.Match(L" x.doc"));
    // Runs of separators leave empty entries, and none of them lets "q.b" through.
    Filter empties(L";;*.a;;", nullptr, L";,");
    EXPECT_TRUE(empties.Match(L"q.a"));
    EXPECT_FALSE(empties.Match(L"q.b"));
    Filter multi(L"*.a,*.b", nullptr, L";,");
    EXPECT_TRUE(multi.Match(L"q.b"));
    // Without separators the whole list is one mask.
    Filter single(L"*.txt;*.doc", nullptr, nullptr);
    EXPECT_FALSE(single.Match(L"x.doc"));
    // The name matches the whole list read as one mask, its ';' included.
    EXPECT_TRUE(single.Match(L"x.txt;y.doc"));
}

TEST(Filter, ListsAreMatchedOnTheirFirst259Characters)
{
    // 249 + 1 + 10 = 260 characters; only the first 259 are used, which drops the final 'h'.
    std::wstring list(249, L'x');
    list += L";*.abcdefgh";   // the second mask is cut to "*.abcdefg" (259 characters in all)
    ASSERT_EQ(260u, list.size());
    Filter f(list.c_str(), nullptr, L";");
    EXPECT_TRUE(f.Match(L"n.abcdefg"));
    EXPECT_FALSE(f.Match(L"n.abcdefgh"));
}

TEST(Filter, IncludeExcludeAndEmptiness)
{
    Filter f(L"*.txt", L"a*", nullptr);
    // The exclude list wins over the include list.
    EXPECT_FALSE(f.Match(L"abc.txt"));
    EXPECT_TRUE(f.Match(L"b.txt"));
    // A name no include mask matches fails even though no exclude mask matches it either.
    EXPECT_FALSE(f.Match(L"b.doc"));
    // An empty or null name passes whatever the lists hold.
    EXPECT_TRUE(f.Match(L""));
    EXPECT_TRUE(f.Match(nullptr));
    EXPECT_FALSE(f.IsEmpty());

    Filter none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(none.Match(L"anything"));

    // Empty strings clear both lists just as null does.
    f.SetFilters(L"", L"");
    EXPECT_TRUE(f.IsEmpty());
    EXPECT_TRUE(f.Match(L"abc.txt"));

    // A null include list leaves only the exclusion to decide.
    f.SetFilters(nullptr, L"*.tmp");
    EXPECT_TRUE(f.Match(L"x.txt"));
    EXPECT_FALSE(f.Match(L"x.TMP"));
    f.Reset();
    EXPECT_TRUE(f.IsEmpty());
}

TEST(Filter, GetFiltersCutsAndCopies)
{
    Filter f(L"*.txt;*.doc", nullptr, L";");
    wchar_t inc[8] = L"guard", exc[8] = L"guard";
    // The size counts the terminator: 6 holds the 5 characters "*.txt" and cuts off the rest of
    // the list; an unset exclude list comes back as an empty string.
    f.GetFilters(inc, exc, 6);
    EXPECT_STREQ(L"*.txt", inc);
    EXPECT_STREQ(L"", exc);
    f.SetFilters(L"a", L"b");
    f.GetFilters(inc, exc, 8);
    EXPECT_STREQ(L"a", inc);
    EXPECT_STREQ(L"b", exc);
    // Setting a filter from its own lists keeps them.
    f.GetFilters(inc, exc, 8);
    Filter g(f);
    // g is set from copies of the texts it already holds, and f is then assigned from g and from
    // itself; the lists must survive all three steps.
    g.SetFilters(inc, exc);
    f = g;
    f = f;
    wchar_t i2[8], e2[8];
    f.GetFilters(i2, e2, 8);
    EXPECT_STREQ(L"a", i2);
    EXPECT_STREQ(L"b", e2);
}

TEST(ShellObjFilter, FlagsDecideBeforeNames)
{
    ShellObjFilter s;
    EXPECT_TRUE(s.IsEmpty());
    s.filter.SetFilters(L"*.txt;*.doc", nullptr);
    EXPECT_FALSE(s.IsEmptyFilters());
    EXPECT_TRUE(s.IsEmptyFlags());
    s.SetFlag(0x1, 1);
    s.SetFlag(0x10000, 1);
    EXPECT_TRUE(s.GetFlag(0x10000));
    EXPECT_FALSE(s.GetFlag(0x2));
    // With these flags set, an object carrying 0x10000 is refused even when its name matches, one
    // carrying 0x1 passes whatever its name, and any other falls back to the name lists.
    EXPECT_FALSE(s.Match(L"a.txt", 0x10000));
    EXPECT_FALSE(s.Match(L"a.txt", 0x10001));
    EXPECT_TRUE(s.Match(L"a.exe", 0x1));
    EXPECT_TRUE(s.Match(L"a.doc", 0x2));    // separators ";" are built in
    EXPECT_FALSE(s.Match(L"a.exe", 0x2));
    s.SetFlag(0x1, 0);
    EXPECT_FALSE(s.GetFlag(0x1));
    s.Reset();
    EXPECT_TRUE(s.IsEmpty());
    // After Reset nothing is set and every object matches.
    EXPECT_TRUE(s.Match(L"a.exe", 0));
}
