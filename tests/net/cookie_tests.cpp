// Cookies in WinINet's store, which lives as long as the test process.
#include "nettest.h"
#include "zelvn64.h"

using namespace zt;

namespace {

const wchar_t kSite[] = L"http://cookies.zeltest.example/";

// Each test writes on its own host because cookies written earlier stay in the store and would
// show up in later reads; kSite is shared only by tests that check the read loosely or not at all.
TEST(Cookie, WrittenValueReadsBackByItsWholeName)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        { L"id", L"2" },          // not the end of "sid"
        { L"sid", L"1" },
        { L"session", L"three" },
    };
    const wchar_t* site = L"http://names.zeltest.example/";
    // All three pairs are written before any read, so each Read must pick its own name out of
    // WinINet's text holding all three, matching the whole name and not a suffix of another.
    ASSERT_TRUE(Cookie(site, L"sid").Write(L"1", 16));
    ASSERT_TRUE(Cookie(site, L"id").Write(L"2", 16));
    ASSERT_TRUE(Cookie(site, L"session").Write(L"three", 16));
    for (auto& c : cases) {
        wchar_t buf[128];
        Cookie cookie(site, c.name);
        EXPECT_GT(cookie.Read(buf, 128), 0u);
        EXPECT_STREQ(buf, c.expected) << Narrow(c.name);
    }
}

TEST(Cookie, NameNotInTheTextLeavesWinInetsWholeText)
{
    const wchar_t* site = L"http://whole.zeltest.example/";
    // Only "sid" exists on this host, so Read finds no pair named exactly "id" and returns
    // WinINet's text unchanged.
    ASSERT_TRUE(Cookie(site, L"sid").Write(L"1", 16));
    wchar_t buf[128];
    Cookie c(site, L"id");
    EXPECT_GT(c.Read(buf, 128), 0u);
    EXPECT_STREQ(buf, L"sid=1");
}

TEST(Cookie, NullBufferGivesTheSizeNeededAndMissingGivesZero)
{
    Cookie c(kSite, L"size");
    ASSERT_TRUE(c.Write(L"0123456789", 32));
    // A null buffer with length zero makes Read report the size it needs instead of copying
    // anything.
    unsigned need = c.Read(nullptr, 0);
    EXPECT_GE(need, 16u);   // "size=0123456789" and its terminator, in whatever unit WinINet counts
    wchar_t buf[8] = L"xxxxxxx";
    Cookie none(L"http://nothing.zeltest.example/", L"x");
    // A host with no cookies returns zero and still writes an empty string into the buffer.
    EXPECT_EQ(none.Read(buf, 8), 0u);
    EXPECT_STREQ(buf, L"");
}

TEST(Cookie, SmallBufferIsNeverOverrun)
{
    Cookie c(L"http://small.zeltest.example/", L"k");
    ASSERT_TRUE(c.Write(L"a-rather-long-value-for-a-small-buffer", 64));
    wchar_t buf[12];
    for (wchar_t& ch : buf)
        ch = L'#';
    wchar_t guard[4] = L"GGG";
    // Read is told the buffer holds 8 characters out of the 12, so buf[8] keeping its '#' shows
    // nothing was written past that limit.
    c.Read(buf, 8);
    EXPECT_EQ(buf[8], L'#');
    EXPECT_STREQ(guard, L"GGG");
}

TEST(Cookie, ExpiryTextNamesTheMomentInEnglish)
{
    SYSTEMTIME before, after;
    GetSystemTime(&before);
    Cookie c(kSite, L"e");
    // Zero days stamps the current UTC time; reading the clock before and after the call lets the
    // check pass even if a second ticks over in between.
    c.SetExpirationDays(0);
    GetSystemTime(&after);
    static const wchar_t* const days[] = { L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat" };
    static const wchar_t* const months[] = { L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                             L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec" };
    bool match = false;
    for (const SYSTEMTIME& t : { before, after }) {
        wchar_t expected[64];
        FormatStr(expected, 64, L"; expires=%s, %02d-%s-%04d %02d:%02d:%02d GMT", days[t.wDayOfWeek], t.wDay,
                  months[t.wMonth - 1], t.wYear, t.wHour, t.wMinute, t.wSecond);
        match = match || wcscmp(expected, c.expires) == 0;
    }
    EXPECT_TRUE(match) << Narrow(c.expires);
    c.SetExpirationDays(0xFFFFFFFF);   // far past what a date can say: the last day
    EXPECT_STREQ(c.expires, L"; expires=Fri, 31-Dec-9999 23:59:59 GMT");
}

TEST(Cookie, ExpiredAtOnceIsGoneAndLaterStays)
{
    const wchar_t* site = L"http://expiry.zeltest.example/";
    Cookie later(site, L"later");
    later.SetExpirationDays(2);
    ASSERT_TRUE(later.Write(L"kept", 16));
    Cookie now(site, L"gone");
    ASSERT_TRUE(now.Write(L"here", 16));
    // Writing again after setting zero days replaces the live "gone" cookie with one that has
    // already expired, so the store drops it.
    now.SetExpirationDays(0);
    ASSERT_TRUE(now.Write(L"here", 16));
    wchar_t buf[128];
    ASSERT_GT(later.Read(buf, 128), 0u);
    EXPECT_STREQ(buf, L"kept");
    // The expired cookie is no longer in WinINet's text at all.
    Cookie all(site, L"nosuchname");
    all.Read(buf, 128);
    EXPECT_EQ(wcsstr(buf, L"gone"), nullptr) << Narrow(buf);
}

TEST(Cookie, ValueIsCutAndAnExpiryThatNoLongerFitsFails)
{
    const wchar_t* site = L"http://cut.zeltest.example/";
    std::wstring longValue(100, L'v');
    Cookie session(site, L"s");
    ASSERT_TRUE(session.Write(longValue.c_str(), 10));   // cut to 10 + 64 characters
    wchar_t buf[256];
    session.Read(buf, 256);
    // 74 characters confirms the cut is the given length plus 64.
    EXPECT_EQ(std::wstring(buf), std::wstring(74, L'v'));
    Cookie dated(site, L"d");
    dated.SetExpirationDays(1);
    // The same cut value plus the expiry text exceeds the room, so the write fails, while "short"
    // still fits.
    EXPECT_FALSE(dated.Write(longValue.c_str(), 10));
    EXPECT_TRUE(dated.Write(L"short", 10));
}

TEST(Cookie, WriteFmtTakesItsArgumentsAsText)
{
    Cookie c(L"http://fmt.zeltest.example/", L"f");
    // "a%sb" goes in as text for %s and is not expanded again, and 7 formats as "7".
    ASSERT_TRUE(c.WriteFmt(L"%s-%d", 32, L"a%sb", 7));
    wchar_t buf[64];
    c.Read(buf, 64);
    EXPECT_STREQ(buf, L"a%sb-7");
}

TEST(Cookie, EncodeAndDecodeEscapes)
{
    wchar_t enc[128], dec[128];
    ASSERT_TRUE(Cookie::Encode(enc, 128, L"http://h.example/a b"));
    EXPECT_STREQ(enc, L"http://h.example/a%20b");
    ASSERT_TRUE(Cookie::Decode(dec, 128, enc));
    EXPECT_STREQ(dec, L"http://h.example/a b");
    // The escaped URL cannot fit in four characters, so Encode reports failure.
    EXPECT_FALSE(Cookie::Encode(enc, 4, L"http://h.example/a b"));
}

} // namespace
