// Shared pieces of the net tests: the loopback server fixture and the stand-in web browser.
#pragma once
#include "loopback.h"
#include "testutil.h"
#include <gtest/gtest.h>
#include <string>

namespace zt {

// Every test starts with a running loopback server that has forgotten earlier routes and requests.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(Loopback().Start(&why)) << why;
        Loopback().Reset();
    }
    LoopbackServer& server = Loopback();
};

// A port on 127.0.0.1 where nothing listens.
unsigned short ClosedPort();

// Registers the stand-in browser (testing/httphandler) as the machine's handler of web addresses,
// or of ".html" files, for the object's lifetime, and restores what was there. Holds a machine-wide
// lock meanwhile: the registration is shared by every test process of the prefix.
class BrowserStandIn {
public:
    enum Kind { WebAddresses, HtmlFiles };
    // command: what the registration runs; empty means the stand-in with "%1" as its argument.
    explicit BrowserStandIn(Kind kind, const std::wstring& command = std::wstring());
    ~BrowserStandIn();
    // The command lines the stand-in recorded so far, one per start.
    std::vector<std::string> Lines() const;
    // Waits up to 10 s until count lines are recorded.
    bool WaitForLines(size_t count) const;
    static std::wstring HandlerPath();

private:
    HANDLE lock;
    std::wstring key, log, savedValue;
    bool hadValue = false, createdKey = false;
    TempDir dir{L"browser"};
};

// Removes the registration of ".html" files for the object's lifetime (none in a fresh prefix).
class NoHtmlAssociation {
public:
    NoHtmlAssociation();
    ~NoHtmlAssociation();
private:
    std::wstring saved;
    bool had = false;
};

} // namespace zt
