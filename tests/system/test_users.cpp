// The current user and the thread's desktop.
#include "testutil.h"
#include <gtest/gtest.h>
#include <string>

TEST(Users, AccountOfTheProcessToken)
{
    // Both sizes are counts of characters and are passed in and out. As checked below, nameSize
    // comes back as the length of the name without its terminator.
    wchar_t name[256], domain[256];
    DWORD nameSize = 256, domainSize = 256;
    ASSERT_TRUE(GetUserAndDomainName(name, &nameSize, domain, &domainSize));
    wchar_t expected[256];
    DWORD n = 256;
    // GetUserNameW reads the process token directly. Its result is the reference that the helper's
    // name and GetCurrentUser are compared with.
    ASSERT_TRUE(GetUserNameW(expected, &n));
    EXPECT_STREQ(expected, name);
    EXPECT_EQ(wcslen(name), nameSize);
    EXPECT_NE(0u, wcslen(domain));
    wchar_t cur[64];
    EXPECT_TRUE(GetCurrentUser(cur, 64));
    EXPECT_STREQ(expected, cur);
    EXPECT_TRUE(IsLoggedOn());
    EXPECT_FALSE(IsSystemAccount());
}

TEST(Users, SmallBuffersFailAndLeaveTheNameEmpty)
{
    wchar_t name[256], domain[256];
    // A nameSize of 1 cannot hold any name plus its terminator. The call must therefore fail with
    // ERROR_INSUFFICIENT_BUFFER and write the size it needs back into nameSize.
    DWORD nameSize = 1, domainSize = 256;
    EXPECT_FALSE(GetUserAndDomainName(name, &nameSize, domain, &domainSize));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_GT(nameSize, 1u);   // the size it needs
    // cur is prefilled so the test can see what a failed call writes: only cur[0] is cleared, and
    // nothing past the given count of 1 is touched.
    wchar_t cur[2] = {L'x', L'y'};
    EXPECT_FALSE(GetCurrentUser(cur, 1));
    EXPECT_EQ(L'\0', cur[0]);
    EXPECT_EQ(L'y', cur[1]);
    // A null buffer is refused even when a nonzero size is given.
    EXPECT_FALSE(GetCurrentUser(nullptr, 10));
}

namespace {
// This thread impersonates its own security context so that it has a token of its own, then reads
// the user through GetCurrentUser. Exit code 0 means a thread token was found, 1 means
// impersonation failed, and 2 means no thread token could be opened.
DWORD WINAPI ImpersonatingProc(void* p)
{
    auto* out = static_cast<std::wstring*>(p);
    if (!ImpersonateSelf(SecurityImpersonation))
        return 1;
    HANDLE token = nullptr;
    BOOL hasToken = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token);
    if (token)
        CloseHandle(token);
    wchar_t name[64];
    if (hasToken && GetCurrentUser(name, 64))
        *out = name;
    // RevertToSelf drops the impersonation token before the thread ends.
    RevertToSelf();
    return hasToken ? 0 : 2;
}
} // namespace

TEST(Users, ThreadTokenIsReadWhenTheThreadHasOne)
{
    std::wstring seen;
    HANDLE th = CreateThread(nullptr, 0, ImpersonatingProc, &seen, 0, nullptr);
    WaitForSingleObject(th, INFINITE);
    // code starts at 9 so that an exit code that was never read cannot pass as 0.
    DWORD code = 9;
    GetExitCodeThread(th, &code);
    CloseHandle(th);
    EXPECT_EQ(0u, code);
    wchar_t expected[256];
    DWORD n = 256;
    GetUserNameW(expected, &n);
    EXPECT_EQ(std::wstring(expected), seen);
}

TEST(Users, DesktopNameInBytes)
{
    wchar_t name[64];
    // Here the size is given in bytes, not characters: sizeof(name) is 128 for 64 wide characters.
    ASSERT_TRUE(GetDesktopName(name, sizeof(name)));
    EXPECT_STREQ(L"Default", name);
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    // 3 characters are 6 bytes, but "Default" needs 8 characters with its terminator. The call
    // fails, clears only small[0] and leaves small[3] untouched.
    EXPECT_FALSE(GetDesktopName(small, 3 * sizeof(wchar_t)));   // "Default" does not fit
    EXPECT_EQ(L'\0', small[0]);
    EXPECT_EQ(L'x', small[3]);
    // One byte cannot hold even a wide terminator.
    EXPECT_FALSE(GetDesktopName(name, 1));
}
