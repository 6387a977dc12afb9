// Kernel objects: Synch, Event, EventSimple, MyMutex, CritSec.
#include "testutil.h"
#include "threadsutil.h"
#include <gtest/gtest.h>
#include <aclapi.h>
#include <sddl.h>
#include <string>

namespace {

// The process id and a counter make each name distinct across calls and across concurrently
// running test processes.
std::wstring UniqueName(const wchar_t* tag)
{
    static int n = 0;
    wchar_t s[128];
    FormatStr(s, 128, L"zt-%s-%lu-%d", tag, GetCurrentProcessId(), n++);
    return s;
}

// Records what Open hands to the virtual operation and opens a mutex by that name.
struct MutexSynch : Synch {
    std::wstring seenName = L"<none>";
    bool called = false;
    // Records the exact name that Synch::Open passes, including any namespace prefix. It then
    // opens a real mutex, so Open's result reflects a real object.
    HANDLE Win32_Open(DWORD access, int inherit, const wchar_t* name) override
    {
        called = true;
        seenName = name ? name : L"<null>";
        return OpenMutexW(access, inherit, name);
    }
};

// Closes the wrapped handle at scope exit, including when an ASSERT returns early.
struct HandleCloser {
    HANDLE h;
    ~HandleCloser()
    {
        if (h)
            CloseHandle(h);
    }
};

// This thread takes the mutex and ends without releasing it, which leaves the mutex abandoned.
DWORD WINAPI TakeAndEnd(void* p)
{
    WaitForSingleObject((HANDLE)p, INFINITE);
    return 0;
}

} // namespace

TEST(Synch, PlainSynchOpensNothingAndHandsOnANullName)
{
    Synch s;
    EXPECT_EQ(0, s.kind);
    EXPECT_EQ(0u, s.GetLastWaitResult());
    // A plain Synch opens nothing, so Open fails and no handle is ready.
    EXPECT_FALSE(s.Open(nullptr, 0, SYNCHRONIZE, 0));
    EXPECT_FALSE(s.IsReady());
    MutexSynch m;
    // Without a name, Open still calls Win32_Open and passes null instead of building a prefixed
    // name.
    EXPECT_FALSE(m.Open(nullptr, 1, SYNCHRONIZE, 0));
    EXPECT_TRUE(m.called);
    EXPECT_EQ(L"<null>", m.seenName);
}

TEST(Synch, OpenPrefixesTheNamespace)
{
    std::wstring name = UniqueName(L"sy");
    HandleCloser local = {CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str())};
    MutexSynch m;
    ASSERT_TRUE(m.Open(name.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE, 0));
    EXPECT_EQ(L"Local\\" + name, m.seenName);
    EXPECT_TRUE(m.IsReady());
    // The handle conversion yields the same handle as the member.
    EXPECT_EQ(m.handle, (HANDLE)(void*)m);
    MutexSynch g;
    // global 1 adds Global\\, where no such mutex exists, so the open fails with
    // ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(g.Open(name.c_str(), 1, SYNCHRONIZE, 0));
    EXPECT_EQ(L"Global\\" + name, g.seenName);
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST(Synch, NameThatDoesNotFitFailsInsteadOfBeingCut)
{
    // Cut at 259 characters this would name the object below.
    std::wstring longName(253, L'n');
    // "Local\\" is 6 characters and 6 + 253 = 259. The 256-character name below would be 262
    // characters with its prefix, and cutting it to 259 would name this mutex.
    std::wstring cut = (L"Local\\" + longName).substr(0, 259);
    HandleCloser other = {CreateMutexW(nullptr, FALSE, cut.c_str())};
    ASSERT_NE(nullptr, other.h);
    MutexSynch m;
    SetLastError(0);
    // The overlong name is rejected before Win32_Open is reached, with ERROR_FILENAME_EXCED_RANGE.
    EXPECT_FALSE(m.Open((longName + L"xyz").c_str(), 0, SYNCHRONIZE, 0));
    EXPECT_FALSE(m.called);
    EXPECT_EQ((DWORD)ERROR_FILENAME_EXCED_RANGE, GetLastError());
    // Exactly 259 characters fit.
    EXPECT_TRUE(m.Open(longName.c_str(), 0, SYNCHRONIZE, 0));
}

TEST(Synch, WaitKeepsTheKernelResult)
{
    std::wstring name = UniqueName(L"sw");
    HandleCloser mutex = {CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str())};
    MutexSynch m;
    ASSERT_TRUE(m.Open(name.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE, 0));
    // The thread is joined before Wait, so the mutex is surely abandoned by then.
    HANDLE th = CreateThread(nullptr, 0, TakeAndEnd, mutex.h, 0, nullptr);
    WaitForSingleObject(th, INFINITE);
    CloseHandle(th);
    // Wait returns true only for WAIT_OBJECT_0 but still stores the raw result.
    EXPECT_FALSE(m.Wait(1000));   // abandoned: owned, but not WAIT_OBJECT_0
    EXPECT_EQ((DWORD)WAIT_ABANDONED, m.GetLastWaitResult());
    EXPECT_TRUE(m.Wait(0));       // recursive ownership
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, m.GetLastWaitResult());
    // The two successful waits took ownership twice, so two releases are needed.
    ReleaseMutex(m.handle);
    ReleaseMutex(m.handle);
    m.Close();
    EXPECT_EQ(nullptr, m.handle);
}

TEST(Synch, MsgWaitReportsArrivingInput)
{
    zt::CounterWindow w;
    Event e;
    // Unnamed manual-reset event that starts unsignalled.
    ASSERT_TRUE(e.CreateOrOpen(nullptr, 0, 1, 0));
    PostMessageW(w.Get(), WM_APP, 0, 0);
    // A posted message counts as input for the wait, so the result is WAIT_OBJECT_0 + 1, which
    // MsgWait reports as false.
    EXPECT_FALSE(e.MsgWait(1000, QS_ALLINPUT));
    EXPECT_EQ((DWORD)WAIT_OBJECT_0 + 1, e.GetLastWaitResult());
    // With a wake mask of 0 the pending message is ignored, and the wait times out.
    EXPECT_FALSE(e.MsgWait(0, 0));
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, e.GetLastWaitResult());
    e.Set();
    // Once the event is set, the wait returns WAIT_OBJECT_0 and MsgWait reports true.
    EXPECT_TRUE(e.MsgWait(0, QS_ALLINPUT));
    // Drains the WM_APP posted above.
    ProcessAllMessages(nullptr);
}

TEST(Event, CreateNewRefusesAnExistingNameAndCreateOrOpenSharesIt)
{
    std::wstring name = UniqueName(L"ev");
    Event first, second, third;
    EXPECT_EQ(1, first.kind);
    ASSERT_TRUE(first.CreateNew(name.c_str(), 0, 1, 0));
    SetLastError(0);
    // CreateNew refuses an existing name with ERROR_ALREADY_EXISTS and keeps no handle.
    // CreateOrOpen instead shares the existing event.
    EXPECT_FALSE(second.CreateNew(name.c_str(), 0, 1, 0));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_EQ(nullptr, second.handle);
    ASSERT_TRUE(third.CreateOrOpen(name.c_str(), 0, 1, 0));
    EXPECT_FALSE(third.IsSet());
    first.Set();
    EXPECT_TRUE(third.IsSet());
    first.Clear();
    EXPECT_FALSE(third.IsSet());
    Event opened;
    // Open with explicit access gives one more handle to the same event, so setting it is seen
    // through first.
    ASSERT_TRUE(opened.Open(name.c_str(), 0, EVENT_ALL_ACCESS, 0));
    opened.Set();
    EXPECT_TRUE(first.IsSet());
}

TEST(Event, GlobalAndLocalNamesAreDifferentObjects)
{
    std::wstring name = UniqueName(L"ns");
    Event local, global;
    ASSERT_TRUE(local.CreateNew(name.c_str(), 0, 1, 0));
    ASSERT_TRUE(global.CreateNew(name.c_str(), 1, 1, 0));
    HandleCloser byLocal = {OpenEventW(SYNCHRONIZE, FALSE, (L"Local\\" + name).c_str())};
    HandleCloser byGlobal = {OpenEventW(SYNCHRONIZE, FALSE, (L"Global\\" + name).c_str())};
    ASSERT_NE(nullptr, byLocal.h);
    ASSERT_NE(nullptr, byGlobal.h);
    global.Set();
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(byGlobal.h, 0));
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(byLocal.h, 0));
}

TEST(Event, UnnamedAutoResetAndPulse)
{
    Event e;
    ASSERT_TRUE(e.CreateNew(nullptr, 0, 0, 1));
    // Created signalled and auto-reset, so the successful wait inside IsSet resets it.
    EXPECT_TRUE(e.IsSet());    // auto-reset: the wait took it
    EXPECT_FALSE(e.IsSet());
    // Pulse succeeds, but with no thread waiting the event is left unsignalled.
    EXPECT_TRUE(e.Pulse());
    EXPECT_FALSE(e.IsSet());   // nobody waited
    Event none;
    // Without a handle, Set and IsSet both fail.
    EXPECT_FALSE(none.Set());
    EXPECT_FALSE(none.IsSet());
}

TEST(Event, ReusingTheObjectClosesTheOldHandle)
{
    std::wstring name = UniqueName(L"ru");
    Event keep, e;
    ASSERT_TRUE(keep.CreateNew(name.c_str(), 0, 1, 0));
    ASSERT_TRUE(e.CreateNew(nullptr, 0, 1, 0));
    size_t before = zt::CountHandles();
    // Each call replaces e's handle. The count stays flat over 60 calls only because the previous
    // handle is closed every time.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(e.CreateOrOpen(nullptr, 0, 1, 0));
        ASSERT_TRUE(e.Open(name.c_str(), 0, SYNCHRONIZE, 0));
        ASSERT_TRUE(e.CreateOrOpen(name.c_str(), 0, 1, 0));
    }
    EXPECT_EQ(before, zt::CountHandles());
}

namespace {

std::wstring CurrentUserSid()
{
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    BYTE buf[512];
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, buf, sizeof(buf), &size);
    CloseHandle(token);
    wchar_t* text = nullptr;
    ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buf)->User.Sid, &text);
    std::wstring s = text ? text : L"";
    LocalFree(text);
    return s;
}

// The access mask the DACL grants the SID given as text, or -1 when it has no allowing entry.
long long AccessOf(PACL dacl, const wchar_t* sidText)
{
    PSID sid = nullptr;
    ConvertStringSidToSidW(sidText, &sid);
    long long mask = -1;
    // Every entry is scanned, and a later matching allow entry overrides an earlier one. A null
    // DACL gives -1.
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (GetAce(dacl, i, (void**)&ace) && ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
            EqualSid(&ace->SidStart, sid))
            mask = ace->Mask;
    }
    LocalFree(sid);
    return mask;
}

} // namespace

TEST(Event, CreateNewForUserGrantsTheUserAndTheSystemAccountOnly)
{
    std::wstring sid = CurrentUserSid();
    ASSERT_FALSE(sid.empty());
    std::wstring name = UniqueName(L"fu");
    Event e;
    // The arguments are the name, local namespace, the user's SID text, that user's access, manual
    // reset, and unsignalled.
    ASSERT_TRUE(e.CreateNewForUser(name.c_str(), 0, sid.c_str(), SYNCHRONIZE | EVENT_MODIFY_STATE, 1, 0));
    DWORD flags = 0xFF;
    ASSERT_TRUE(GetHandleInformation(e.handle, &flags));
    // The handle must not be inheritable.
    EXPECT_EQ(0u, flags & HANDLE_FLAG_INHERIT);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_EQ((DWORD)ERROR_SUCCESS, GetSecurityInfo(e.handle, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                                    nullptr, &dacl, nullptr, &sd));
    ASSERT_NE(nullptr, dacl);
    // Exactly two entries: the user with the requested mask, and the local system account.
    EXPECT_EQ(2u, dacl->AceCount);
    EXPECT_EQ((long long)(SYNCHRONIZE | EVENT_MODIFY_STATE), AccessOf(dacl, sid.c_str()));
    long long system = AccessOf(dacl, L"S-1-5-18");
    // Generic all, or what it maps to for events.
    EXPECT_TRUE(system == GENERIC_ALL || system == EVENT_ALL_ACCESS) << std::hex << system;
    EXPECT_EQ(-1, AccessOf(dacl, L"S-1-5-19"));   // not the local service account
    LocalFree(sd);
    // The name is taken now. The DACL is enforced: this user may not even ask for all access to it.
    Event again;
    SetLastError(0);
    // The name exists, but this user may not open it with the access the call asks for. So the
    // result is ERROR_ACCESS_DENIED, not ERROR_ALREADY_EXISTS.
    EXPECT_FALSE(again.CreateNewForUser(name.c_str(), 0, sid.c_str(), SYNCHRONIZE, 1, 0));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    EXPECT_EQ(nullptr, again.handle);
    // The access the DACL grants still opens the event, while EVENT_ALL_ACCESS is refused.
    HANDLE limited = OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, (L"Local\\" + name).c_str());
    EXPECT_NE(nullptr, limited);
    CloseHandle(limited);
    EXPECT_EQ(nullptr, OpenEventW(EVENT_ALL_ACCESS, FALSE, (L"Local\\" + name).c_str()));
    // With all access granted, the second call sees the existing event and gives it up.
    std::wstring name2 = UniqueName(L"fg");
    Event granted;
    ASSERT_TRUE(granted.CreateNewForUser(name2.c_str(), 0, sid.c_str(), EVENT_ALL_ACCESS, 1, 0));
    Event twice;
    SetLastError(0);
    // Here the existing event can be opened, so the call gives it up and reports
    // ERROR_ALREADY_EXISTS.
    EXPECT_FALSE(twice.CreateNewForUser(name2.c_str(), 0, sid.c_str(), EVENT_ALL_ACCESS, 1, 0));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_EQ(nullptr, twice.handle);
}

TEST(Event, CreateNewForUserTakesOnlyPlainSidText)
{
    // Each string must fail with ERROR_INVALID_SID before any object is made. The list covers
    // aliases, empty and incomplete forms, lowercase, a trailing space, non-digits and extra SDDL
    // text.
    const wchar_t* bad[] = {
        L"S-1-5-21-1)(A;;GA;;;WD",   // would add an entry for everyone
        L"WD", L"BA", L"", L"S-", L"S-1", L"S-1-", L"S-1-5-", L"S-1--5", L"s-1-5-18", L"S-1-5-18 ", L"S-1-x",
    };
    std::wstring name = UniqueName(L"bs");
    for (const wchar_t* b : bad) {
        Event e;
        SetLastError(0);
        EXPECT_FALSE(e.CreateNewForUser(name.c_str(), 0, b, GENERIC_ALL, 1, 0)) << b;
        EXPECT_EQ((DWORD)ERROR_INVALID_SID, GetLastError()) << b;
    }
    Event none;
    // A null SID fails too; its error code is not checked.
    EXPECT_FALSE(none.CreateNewForUser(name.c_str(), 0, nullptr, GENERIC_ALL, 1, 0));
    // Nothing of that name was made by the refused calls.
    EXPECT_EQ(nullptr, OpenEventW(SYNCHRONIZE, FALSE, (L"Local\\" + name).c_str()));
    Event ok;
    // The same name is still free, and a plain numeric SID is accepted.
    EXPECT_TRUE(ok.CreateNewForUser(name.c_str(), 0, L"S-1-5-18", GENERIC_ALL, 1, 0));
}

TEST(EventSimple, NamedEventRemembersWhetherItExisted)
{
    std::wstring name = UniqueName(L"es");
    // Named manual-reset event that starts unsignalled.
    EventSimple a(name.c_str(), 1, 0);
    ASSERT_TRUE(a.IsReady());
    // IsAreadyExists tells whether creation found the name already in use.
    EXPECT_FALSE(a.IsAreadyExists());
    EventSimple b(name.c_str(), 1, 0);
    EXPECT_TRUE(b.IsAreadyExists());
    // Set(1) signals the event and Set(0) resets it. Since it is manual-reset, b's zero-timeout
    // wait does not consume the signal.
    EXPECT_TRUE(a.Set(1));
    EXPECT_TRUE(b.WaitSignalled(0));
    EXPECT_TRUE(a.Set(0));
    EXPECT_FALSE(b.WaitSignalled(10));
    a.Set(1);
    a.Clear();
    EXPECT_FALSE(b.WaitSignalled(0));
    EventSimple c;
    // The member OpenEventW opens an existing event and counts it as existing. On failure it
    // clears both the flag and the handle.
    EXPECT_TRUE(c.OpenEventW(EVENT_ALL_ACCESS, 0, name.c_str()));
    EXPECT_TRUE(c.IsAreadyExists());
    EXPECT_FALSE(c.OpenEventW(EVENT_ALL_ACCESS, 0, (name + L"-missing").c_str()));
    EXPECT_FALSE(c.IsAreadyExists());
    EXPECT_FALSE(c.IsReady());
    // GetHandleAddr returns the address of the handle member itself.
    EXPECT_EQ(&c.handle, c.GetHandleAddr());
}

TEST(EventSimple, DefaultIsAnUnnamedAutoResetEvent)
{
    // Default construction gives an unnamed auto-reset event that starts unsignalled.
    EventSimple e;
    ASSERT_TRUE(e.IsReady());
    EXPECT_FALSE(e.WaitSignalled(0));
    e.Set();
    EXPECT_TRUE(e.WaitSignalled(0));
    EXPECT_FALSE(e.WaitSignalled(0));
    // Open(nullptr, 1, 1) replaces it with an unnamed manual-reset event that starts signalled, so
    // repeated waits succeed.
    EXPECT_TRUE(e.Open(nullptr, 1, 1));
    EXPECT_TRUE(e.WaitSignalled(0));
    EXPECT_TRUE(e.WaitSignalled(0));
    e.Close();
    // After Close, the handle conversion gives null.
    EXPECT_EQ(nullptr, (void*)e);
}

TEST(MyMutex, NamesLiveInTheirNamespace)
{
    std::wstring name = UniqueName(L"mx");
    // The first argument chooses the namespace: 0 for Local\\, 1 for Global\\.
    MyMutex local(0, name.c_str());
    MyMutex global(1, name.c_str());
    ASSERT_TRUE(local.IsReady());
    ASSERT_TRUE(global.IsReady());
    HandleCloser l = {OpenMutexW(SYNCHRONIZE, FALSE, (L"Local\\" + name).c_str())};
    HandleCloser g = {OpenMutexW(SYNCHRONIZE, FALSE, (L"Global\\" + name).c_str())};
    ASSERT_NE(nullptr, l.h);
    ASSERT_NE(nullptr, g.h);
    // Created without initial ownership: anyone can take it.
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(l.h, 0));
    ReleaseMutex(l.h);
    EXPECT_TRUE(local.Wait(0));
    EXPECT_TRUE(local.Release());
    // Release fails once the calling thread no longer owns the mutex.
    EXPECT_FALSE(local.Release());   // not owned any more
    // 260 characters plus the prefix exceed the name limit, so no mutex is made.
    MyMutex tooLong(0, std::wstring(260, L'm').c_str());
    EXPECT_FALSE(tooLong.IsReady());
    MyMutex unnamed(0, nullptr);
    EXPECT_TRUE(unnamed.IsReady());
}

namespace {
// Shared with HoldProc: the mutex to hold, an event set once it is held, and an event the test
// sets to let it go.
struct Holder {
    HANDLE mutex, taken, release;
};
DWORD WINAPI HoldProc(void* p)
{
    auto* h = static_cast<Holder*>(p);
    WaitForSingleObject(h->mutex, INFINITE);
    SetEvent(h->taken);
    WaitForSingleObject(h->release, INFINITE);
    ReleaseMutex(h->mutex);
    return 0;
}
} // namespace

TEST(MyMutex, WaitTimesOutWhileAnotherThreadOwnsIt)
{
    MyMutex m(0, UniqueName(L"mt").c_str());
    // Both events are manual-reset and start unsignalled.
    Holder h = {m.handle, CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE th = CreateThread(nullptr, 0, HoldProc, &h, 0, nullptr);
    WaitForSingleObject(h.taken, INFINITE);
    // A timed-out Wait leaves WAIT_TIMEOUT as the last error.
    EXPECT_FALSE(m.Wait(50));
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, GetLastError());
    SetEvent(h.release);
    // Once released, the holder lets the mutex go, so a long wait succeeds.
    EXPECT_TRUE(m.Wait(10000));
    m.Release();
    WaitForSingleObject(th, INFINITE);
    CloseHandle(th);
    CloseHandle(h.taken);
    CloseHandle(h.release);
}

TEST(MyMutex, AbandonedMutexIsOwnedAndSaysSo)
{
    MyMutex m(0, UniqueName(L"ab").c_str());
    HANDLE th = CreateThread(nullptr, 0, TakeAndEnd, m.handle, 0, nullptr);
    WaitForSingleObject(th, INFINITE);
    CloseHandle(th);
    SetLastError(0);
    // An abandoned mutex counts as acquired: Wait returns true and sets ERROR_ABANDONED_WAIT_0 as
    // the last error.
    EXPECT_TRUE(m.Wait(1000));
    EXPECT_EQ((DWORD)ERROR_ABANDONED_WAIT_0, GetLastError());
    EXPECT_TRUE(m.Release());   // proof of ownership
    SetLastError(0);
    // The next wait is an ordinary recursive acquisition and leaves the last error at 0.
    EXPECT_TRUE(m.Wait(0));
    EXPECT_EQ(0u, GetLastError());
    m.Release();
}

TEST(MyMutex, AbandonedByAnotherProcess)
{
    std::wstring name = UniqueName(L"ap");
    MyMutex m(0, name.c_str());
    // The child takes the same named mutex and exits while owning it. Exit code 0 means its own
    // wait was an ordinary one.
    ASSERT_EQ(0, zt::RunSelf(L"Child.HoldMutexAndExit", L"ZT_CHILD_MUTEX", name.c_str()));
    SetLastError(0);
    EXPECT_TRUE(m.Wait(5000));
    EXPECT_EQ((DWORD)ERROR_ABANDONED_WAIT_0, GetLastError());
    m.Release();
}

// Run only as the child of the test above.
TEST(Child, HoldMutexAndExit)
{
    std::wstring name = zt::GetEnv(L"ZT_CHILD_MUTEX");
    if (name.empty())
        GTEST_SKIP() << "child of MyMutex.AbandonedByAnotherProcess";
    MyMutex m(0, name.c_str());
    // Exits while still owning the mutex, which abandons it for the parent.
    ExitProcess(m.Wait(0) && GetLastError() != ERROR_ABANDONED_WAIT_0 ? 0 : 1);
}

namespace {
// left is set with an interlocked exchange just before Leave, so the test can tell whether Wait
// returned only after the holder had left.
struct CritShared {
    CritSec* cs;
    HANDLE entered;
    HANDLE release;
    volatile LONG left;
};
DWORD WINAPI CritHolder(void* p)
{
    auto* s = static_cast<CritShared*>(p);
    s->cs->Enter();
    SetEvent(s->entered);
    WaitForSingleObject(s->release, INFINITE);
    // The pause widens the gap in which a Wait that did not block would see left still at 0.
    Sleep(50);
    InterlockedExchange(&s->left, 1);
    s->cs->Leave();
    return 0;
}
} // namespace

TEST(CritSec, WaitReturnsOnceNoOtherThreadHoldsIt)
{
    CritSec cs;
    CritShared s = {&cs, CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr), 0};
    HANDLE th = CreateThread(nullptr, 0, CritHolder, &s, 0, nullptr);
    WaitForSingleObject(s.entered, INFINITE);
    // A failed TryEnterCriticalSection on the raw member confirms that the other thread holds the
    // section.
    EXPECT_FALSE(TryEnterCriticalSection(&cs.cs));
    SetEvent(s.release);
    // Wait blocks until the holder has left.
    cs.Wait();
    EXPECT_EQ(1, s.left);
    // Not held by Wait: another thread could enter now, and this one can enter twice.
    {
        // CritSecLock accepts both the CritSec and the object from Get(). Nesting works because a
        // critical section may be re-entered by its owning thread.
        CritSecLock a(cs);
        CritSecLock b(cs.Get());
    }
    WaitForSingleObject(th, INFINITE);
    CloseHandle(th);
    CloseHandle(s.entered);
    CloseHandle(s.release);
}
