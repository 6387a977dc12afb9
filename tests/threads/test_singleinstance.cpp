// One instance per logon session or per machine.
#include "testutil.h"
#include "threadsutil.h"
#include <gtest/gtest.h>
#include <sddl.h>

namespace {

std::wstring AppName(const wchar_t* tag)
{
    static int n = 0;
    wchar_t s[128];
    FormatStr(s, 128, L"zt-%s-%lu-%d", tag, GetCurrentProcessId(), n++);
    return s;
}

// Exit codes of the child below.
const int FIRST = 10, NOT_FIRST = 11;

int ClaimInChild(int global, const std::wstring& app)
{
    std::wstring value = (global ? L"1:" : L"0:") + app;
    return zt::RunSelf(L"Child.ClaimInstance", L"ZT_CHILD_INSTANCE", value.c_str());
}

} // namespace

// Run only as the child of the tests below: claims the instance and exits with the answer.
TEST(Child, ClaimInstance)
{
    std::wstring v = zt::GetEnv(L"ZT_CHILD_INSTANCE");
    if (v.size() < 3)
        GTEST_SKIP() << "child of the SingleInstanceXP tests";
    SingleInstanceXP s;
    ExitProcess(s.IsFirstInstance(v[0] == L'1', v.c_str() + 2) ? FIRST : NOT_FIRST);
}

TEST(SingleInstanceXP, SecondProcessIsRefusedWhileTheFirstLives)
{
    std::wstring app = AppName(L"si");
    auto* first = new SingleInstanceXP;
    ASSERT_TRUE(first->IsFirstInstance(0, app.c_str()));
    EXPECT_NE(nullptr, first->handle);
    HANDLE byName = OpenEventW(SYNCHRONIZE, FALSE, (L"Local\\Korvath_App_" + app).c_str());
    EXPECT_NE(nullptr, byName);
    CloseHandle(byName);
    EXPECT_EQ(NOT_FIRST, ClaimInChild(0, app));
    // Another namespace is another claim.
    EXPECT_EQ(FIRST, ClaimInChild(1, app));
    delete first;
    EXPECT_EQ(FIRST, ClaimInChild(0, app));
}

TEST(SingleInstanceXP, SecondObjectInTheSameProcessIsRefused)
{
    std::wstring app = AppName(L"sp");
    SingleInstanceXP a, b;
    ASSERT_TRUE(a.IsFirstInstance(1, app.c_str()));
    SetLastError(0);
    EXPECT_FALSE(b.IsFirstInstance(1, app.c_str()));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_EQ(nullptr, b.handle);
    // Asking again gives up the old claim before making the new one.
    EXPECT_TRUE(a.IsFirstInstance(1, app.c_str()));
    EXPECT_FALSE(b.IsFirstInstance(1, app.c_str()));
    a.IsFirstInstance(1, (app + L"-other").c_str());
    EXPECT_TRUE(b.IsFirstInstance(1, app.c_str()));
}

TEST(SingleInstanceXP, ObjectThatRefusesAccessCountsAsAClaim)
{
    std::wstring app = AppName(L"sd");
    PSECURITY_DESCRIPTOR sd = nullptr;
    // A DACL without entries: nobody may open it.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:", SDDL_REVISION_1, &sd, nullptr));
    SECURITY_ATTRIBUTES sa = {sizeof(sa), sd, FALSE};
    HANDLE other = CreateEventW(&sa, FALSE, FALSE, (L"Local\\Korvath_App_" + app).c_str());
    LocalFree(sd);
    ASSERT_NE(nullptr, other);
    SingleInstanceXP s;
    SetLastError(0);
    EXPECT_FALSE(s.IsFirstInstance(0, app.c_str()));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    CloseHandle(other);
    EXPECT_TRUE(s.IsFirstInstance(0, app.c_str()));
}

TEST(SingleInstanceXP, NameThatDoesNotFitIsNoClaim)
{
    SingleInstanceXP s;
    SetLastError(0);
    EXPECT_FALSE(s.IsFirstInstance(0, std::wstring(250, L'a').c_str()));
    EXPECT_EQ((DWORD)ERROR_FILENAME_EXCED_RANGE, GetLastError());
    EXPECT_EQ(nullptr, s.handle);
}
