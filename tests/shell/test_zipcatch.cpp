// The catcher of the corrupt-zip error box: it closes one box shaped like it (one button 2, an
// icon 20, a text 65535) in this process, and leaves other dialogs alone.
#include "shelltestutil.h"
#include <vector>

namespace {

// A dialog template in memory with three controls of the given identifiers.
std::vector<WORD> Template(const int ids[3])
{
    std::vector<WORD> t;
    auto dword = [&](DWORD v) { t.push_back(LOWORD(v)); t.push_back(HIWORD(v)); };
    auto align = [&] { if (t.size() % 2) t.push_back(0); };
    dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME);
    dword(0);
    t.push_back(3);
    t.push_back(10); t.push_back(10); t.push_back(120); t.push_back(60);
    t.push_back(0); t.push_back(0); t.push_back(0);   // no menu, default class, no title
    const WORD classes[3] = {0x0080, 0x0082, 0x0082};  // button, static, static
    for (int i = 0; i < 3; ++i) {
        align();
        dword(WS_CHILD | WS_VISIBLE);
        dword(0);
        t.push_back(5); t.push_back((WORD)(5 + 15 * i)); t.push_back(40); t.push_back(12);
        t.push_back((WORD)ids[i]);
        t.push_back(0xFFFF);
        t.push_back(classes[i]);
        t.push_back(0);   // no text
        t.push_back(0);   // no creation data
    }
    return t;
}

INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetTimer(dlg, 1, 200, nullptr);    // ends the dialog by itself unless closed before
        SetTimer(dlg, 2, 5000, nullptr);   // watchdog
        return TRUE;
    case WM_TIMER:
        EndDialog(dlg, wp == 1 ? 77 : -5);
        return TRUE;
    case WM_COMMAND:
        EndDialog(dlg, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

INT_PTR Show(const int ids[3])
{
    std::vector<WORD> t = Template(ids);
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), (LPCDLGTEMPLATEW)t.data(), nullptr, Proc, 0);
}

} // namespace

TEST(ZipErrorCatcher, ClosesOneMatchingBoxOnly)
{
    const int other[3] = {2, 21, 65535}, box[3] = {2, 20, 65535};
    ASSERT_TRUE(CatchZipFolderCorruptedMsg(1));
    EXPECT_TRUE(IsCatchZipFolderCorruptedMsg());
    EXPECT_EQ(Show(other), 77);                  // not its shape: left to end by itself
    EXPECT_TRUE(IsCatchZipFolderCorruptedMsg());
    EXPECT_EQ(Show(box), 2);                     // closed as if its button were pressed
    EXPECT_FALSE(IsCatchZipFolderCorruptedMsg());  // and the catcher is gone
    EXPECT_EQ(Show(box), 77);
    CatchZipFolderCorruptedMsg(1);
    CatchZipFolderCorruptedMsg(0);
    EXPECT_FALSE(IsCatchZipFolderCorruptedMsg());
}
