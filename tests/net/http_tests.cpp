// Requests and answers through the loopback server.
#include "nettest.h"
#include "zelvn64.h"
#include <memory>

using namespace zt;

namespace {

// Owns one buffer returned by SendHttp and hands it to DelHttpBuffer on destruction, so an ASSERT
// that leaves a test early still frees the answer; str() turns a null answer into "<null>" so a
// failed EXPECT_EQ prints readable text.
struct HttpText {
    wchar_t* p;
    explicit HttpText(wchar_t* p) : p(p) {}
    ~HttpText() { DelHttpBuffer(p); }
    bool null() const { return p == nullptr; }
    std::wstring str() const { return p ? p : L"<null>"; }
};

// A null form argument makes SendHttp send a GET, as the first test checks; the POST tests pass
// form text in that slot instead. The timeout tests treat the last argument as seconds.
HttpText Get(const std::wstring& server, const wchar_t* object, unsigned maxBytes = 4096, unsigned timeout = 5)
{
    return HttpText(SendHttp(server.c_str(), object, maxBytes, nullptr, timeout));
}

class Http : public ServerTest {};

// The query is reported apart from the path, and a GET must carry neither a Content-Type nor a
// body.
TEST_F(Http, GetSendsThePartsRequestAndReturnsTheBody)
{
    ASSERT_TRUE(server.Route("/plain", "", "hello there"));
    HttpText t = Get(server.Server(), L"/plain?x=1");
    EXPECT_EQ(t.str(), L"hello there");
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].path, "/plain");
    EXPECT_EQ(reqs[0].query, "x=1");
    EXPECT_EQ(reqs[0].Header("User-Agent"), "Mozilla/4.0");
    EXPECT_EQ(reqs[0].Header("Accept"), "*/*");
    EXPECT_FALSE(reqs[0].HasHeader("Content-Type"));
    EXPECT_TRUE(reqs[0].body.empty());
}

TEST_F(Http, PostSendsAFormInTheAnsiCodePage)
{
    ASSERT_TRUE(server.Route("/updates/index.php", "", "OK"));
    // An object without its leading "/" still names the path from the root.
    HttpText t(SendHttp(server.Server().c_str(), L"updates/index.php", 1024, L"a=1&b=caf\x00e9", 5));
    EXPECT_EQ(t.str(), L"OK");
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].path, "/updates/index.php");
    EXPECT_EQ(reqs[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(reqs[0].body, "a=1&b=caf\xe9");
    // Ten bytes: the nine single-byte characters before the last one, plus the one byte the last
    // wide character converts to in the ANSI code page.
    EXPECT_EQ(reqs[0].Header("Content-Length"), "10");
}

TEST_F(Http, PostBodyLengthIsItsByteCountAfterConversion)
{
    // Texts whose converted byte count differs from their character count.
    const wchar_t* posts[] = { L"note=\xD834\xDD1E end", L"x=\x20AC\x0153", L"" };
    for (const wchar_t* post : posts) {
        // Reset clears both the recorded requests and the routes, so the route is set again each
        // round and Requests() sees only this round's POST.
        server.Reset();
        ASSERT_TRUE(server.Route("/p", "", "done"));
        HttpText t(SendHttp(server.Server().c_str(), L"/p", 64, post, 5));
        EXPECT_EQ(t.str(), L"done");
        char expected[256];
        // With a length of -1 the conversion counts the terminating null in n, hence n - 1 for the
        // body and Content-Length; the empty text gives n = 1, an empty body and length 0.
        int n = WideCharToMultiByte(CP_ACP, 0, post, -1, expected, 256, nullptr, nullptr);
        ASSERT_GT(n, 0);
        auto reqs = server.Requests();
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_EQ(reqs[0].body, std::string(expected, n - 1)) << Narrow(post);
        EXPECT_EQ(reqs[0].Header("Content-Length"), std::to_string(n - 1));
    }
}

TEST_F(Http, AnswersAreDecodedByTheirMark)
{
    struct Case {
        std::string body;
        const wchar_t* text;   // null: SendHttp returns null
    } cases[] = {
        { "caf\xe9", L"caf\x00e9" },                             // ANSI
        { "\xef\xbb\xbf" "caf\xc3\xa9 \xe2\x82\xac", L"caf\x00e9 \x20ac" },   // UTF-8 without its mark
        { std::string("\xff\xfe" "h\0i\0\xac\x20", 8), L"hi\x20ac" },       // UTF-16 LE
        { std::string("\xff\xfe" "h\0i", 5), L"h" },                        // odd last byte dropped
        { "\xef\xbb\xbf", L"" },                                            // only the mark
        { "", nullptr },                                                    // nothing read
    };
    for (auto& c : cases) {
        ASSERT_TRUE(server.Route("/enc", "", c.body));
        HttpText t = Get(server.Server(), L"/enc");
        // Null and empty differ here: an empty body reads nothing and gives null, while a body
        // holding only a mark decodes to an empty but non-null text.
        if (!c.text)
            EXPECT_TRUE(t.null());
        else
            EXPECT_EQ(t.str(), c.text);
    }
}

TEST_F(Http, AtMostMaxBytesAreRead)
{
    ASSERT_TRUE(server.Route("/ten", "", "0123456789"));
    // maxBytes counts bytes of the answer: 4 of the 10 digits give "0123", 10 and 11 both give all
    // ten, and 0 reads nothing, which gives null like an empty answer.
    EXPECT_EQ(Get(server.Server(), L"/ten", 4).str(), L"0123");
    EXPECT_EQ(Get(server.Server(), L"/ten", 10).str(), L"0123456789");
    EXPECT_EQ(Get(server.Server(), L"/ten", 11).str(), L"0123456789");
    EXPECT_TRUE(Get(server.Server(), L"/ten", 0).null());
    // Oversized answers: the text stops at maxBytes, whatever the server sends.
    ASSERT_TRUE(server.Route("/big", "", std::string(300000, 'z')));
    for (unsigned max : { 1024u, 65536u, 65537u, 200000u }) {
        HttpText t = Get(server.Server(), L"/big", max, 10);
        ASSERT_FALSE(t.null());
        // Each 'z' byte becomes one wide character, so the string length equals the byte limit.
        EXPECT_EQ(wcslen(t.p), max);
    }
}

TEST_F(Http, AnyStatusIsReadLikeSuccess)
{
    for (int status : { 404, 500, 201 }) {
        // The status parameter makes the server answer with that code; SendHttp returns the body
        // of an error page just as for a success.
        ASSERT_TRUE(server.Route("/s", "status=" + std::to_string(status), "body of " + std::to_string(status)));
        EXPECT_EQ(Get(server.Server(), L"/s").str(), L"body of " + std::to_wstring(status));
    }
}

TEST_F(Http, FailuresGiveNull)
{
    std::wstring closed = L"127.0.0.1:" + std::to_wstring(ClosedPort());
    EXPECT_TRUE(Get(closed, L"/x", 100, 2).null());
    EXPECT_TRUE(Get(L"", L"/x").null());
    EXPECT_TRUE(Get(L"127.0.0.1:0", L"/x").null());
    EXPECT_TRUE(Get(L"127.0.0.1:65536", L"/x").null());
}

TEST_F(Http, SlowAnswerWithinTheTimeOutArrives)
{
    ASSERT_TRUE(server.Route("/slow", "delay=0.5", "late but here"));
    EXPECT_EQ(Get(server.Server(), L"/slow", 100, 5).str(), L"late but here");
}

TEST_F(Http, AnswerLaterThanTheTimeOutGivesNullAndClosesTheConnection)
{
    ASSERT_TRUE(server.Route("/stall", "stall=8"));
    HttpText t = Get(server.Server(), L"/stall", 100, 1);
    EXPECT_TRUE(t.null());
    // SawClientClose waits up to 5 s for the server to see the client drop the stalled connection,
    // so a timed-out read must not leave it open.
    EXPECT_TRUE(server.SawClientClose(5));
}

TEST_F(Http, ReadTimingOutMidBodyKeepsWhatCameAndClosesTheConnection)
{
    ASSERT_TRUE(server.Route("/half", "cut=6&stall=8", "first part, never the rest"));
    HttpText t = Get(server.Server(), L"/half", 100, 1);
    // The partial text may or may not be returned; only when it is must it be exactly the 6 bytes
    // sent before the stall.
    if (!t.null()) {
        EXPECT_EQ(t.str(), L"first ");
    }
    EXPECT_TRUE(server.SawClientClose(5));
}

TEST_F(Http, CutAnswerGivesWhatArrived)
{
    ASSERT_TRUE(server.Route("/cut", "cut=5", "12345 and then nothing"));
    HttpText t = Get(server.Server(), L"/cut", 100, 2);
    if (!t.null()) {
        EXPECT_EQ(t.str(), L"12345");
    }
}

TEST_F(Http, RedirectIsFollowedAndALoopEnds)
{
    ASSERT_TRUE(server.Route("/from", "redirect=/to"));
    ASSERT_TRUE(server.Route("/to", "", "arrived"));
    EXPECT_EQ(Get(server.Server(), L"/from").str(), L"arrived");

    server.Reset();
    ASSERT_TRUE(server.Route("/loop", "redirect=/loop", "round again"));
    // The last redirect's own answer comes back after a bounded number of requests.
    EXPECT_EQ(Get(server.Server(), L"/loop", 100, 2).str(), L"round again");
    // Between 2 and 20 requests: the redirect was followed at least once and the loop was cut off.
    size_t n = server.Requests().size();
    EXPECT_GE(n, 2u);
    EXPECT_LE(n, 20u);

    // A form answered by a redirect: the target is fetched, not posted again.
    server.Reset();
    // A 303 to an absolute address of the same server; exactly two requests must follow, the
    // second a GET without the form.
    ASSERT_TRUE(server.Route("/form", "status=303&redirect=http://127.0.0.1:" + std::to_string(server.Port()) + "/done"));
    ASSERT_TRUE(server.Route("/done", "", "thanks"));
    HttpText t(SendHttp(server.Server().c_str(), L"/form", 100, L"a=1", 5));
    EXPECT_EQ(t.str(), L"thanks");
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[1].method, "GET");
    EXPECT_EQ(reqs[1].path, "/done");
}

TEST_F(Http, CookiesOfAnAnswerAreStoredAndSentBack)
{
    // The cookie is percent-encoded because it travels inside the control query, which Route
    // passes on unencoded.
    ASSERT_TRUE(server.Route("/login", "setcookie=sid%3Dabc42%3B%20path%3D%2F", "welcome"));
    EXPECT_EQ(Get(server.Server(), L"/login").str(), L"welcome");
    std::wstring url = server.Url(L"/");
    wchar_t value[256];
    Cookie c(url.c_str(), L"sid");
    EXPECT_GT(c.Read(value, 256), 0u);
    EXPECT_STREQ(value, L"abc42");
    Get(server.Server(), L"/next");
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_NE(reqs[1].Header("Cookie").find("sid=abc42"), std::string::npos);
}

TEST_F(Http, StreamReadsInPiecesAndKnowsStatusAndLength)
{
    // size=200000 makes the server generate a patterned body, sent with status 404 so the stream
    // must report the status and still read the body.
    ASSERT_TRUE(server.Route("/stream", "status=404&size=200000"));
    HttpStream s;
    ASSERT_TRUE(s.OpenURL(server.Url(L"/stream").c_str(), 5));
    EXPECT_EQ(s.GetStatus(), 404u);
    unsigned __int64 len = 0;
    EXPECT_TRUE(s.GetContentLength(&len));
    EXPECT_EQ(len, 200000u);
    // 7000 does not divide 200000: 28 full reads and one of 4000 bytes, so the last piece is
    // shorter than the buffer.
    std::vector<unsigned char> buf(7000);
    unsigned __int64 total = 0;
    bool pattern = true;
    for (;;) {
        unsigned got = 0;
        ASSERT_TRUE(s.Read(buf.data(), (unsigned)buf.size(), &got));
        if (!got)
            break;
        for (unsigned i = 0; i < got; ++i)
            pattern = pattern && buf[i] == (unsigned char)((((total + i) % 65536) * 7 + 13) & 0xFF);
        total += got;
    }
    EXPECT_EQ(total, 200000u);
    EXPECT_TRUE(pattern);
}

TEST_F(Http, StreamRefusesOtherSchemes)
{
    HttpStream s;
    for (const wchar_t* url : { L"file:///C:/windows/win.ini", L"ftp://127.0.0.1/x", L"C:\\windows", L"" }) {
        EXPECT_FALSE(s.OpenURL(url, 1)) << Narrow(url);
    }
    // got starts at 1 so the test shows Read sets it to 0 when no stream is open.
    unsigned got = 1;
    char b[4];
    EXPECT_FALSE(s.Read(b, 4, &got));
    EXPECT_EQ(got, 0u);
}

} // namespace
