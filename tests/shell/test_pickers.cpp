// The system's file picker, driven by a timer inside its modal loop (a watchdog cancels it).
#include "shelltestutil.h"
#include <vector>

namespace {

// State shared between the test and the timer callback through g_drive; the callback fills types
// and sets done.
struct Drive {
    std::wstring title;
    std::wstring name;            // typed into the file name box
    std::vector<std::wstring> types;
    int ticks = 0;
    bool done = false;
};
// A thread timer without a window gets no user data, so the callback reaches the test's state
// through this pointer.
Drive* g_drive = nullptr;

// Called every 50 ms by the picker's own modal loop. It finds the dialog by its class and the
// title the test gave, reads the type list, types the name and accepts.
void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
{
    Drive& d = *g_drive;
    HWND dlg = FindWindowW(L"#32770", d.title.c_str());
    // 100 ticks of 50 ms each; after that the dialog, if found, is cancelled and the timer stops.
    if (++d.ticks > 100) {   // about 5 s: give up and cancel
        KillTimer(nullptr, id);
        if (dlg)
            PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // The dialog may not be showing yet, and once done is set nothing more is sent.
    if (!dlg || d.done)
        return;
    // Reads each entry of the control with id 0x470, used here as a combo box, into types.
    HWND types = GetDlgItem(dlg, 0x470);
    int n = (int)SendMessageW(types, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        wchar_t t[128] = L"";
        SendMessageW(types, CB_GETLBTEXT, i, (LPARAM)t);
        d.types.push_back(t);
    }
    HWND name = GetDlgItem(dlg, 0x47C);
    SetWindowTextW(name, d.name.c_str());
    d.done = true;
    KillTimer(nullptr, id);
    // Posting the accept command lets the picker close and return the typed name as its choice.
    PostMessageW(dlg, WM_COMMAND, IDOK, 0);
}

} // namespace

TEST(Pickers, FileFilterGetsAllFilesAndTheChoiceComesBack)
{
    zt::TempDir dir(L"pick");
    std::wstring file = dir.File(L"chosen.txt");
    st::Touch(file);
    Drive d;
    d.title = L"Pick a text";
    d.name = file;
    g_drive = &d;
    // The null-window timer fires inside BrowseForFile's modal loop, which dispatches it to Tick.
    SetTimer(nullptr, 0, 50, Tick);
    wchar_t path[MAX_PATH] = L"";
    int r = BrowseForFile(nullptr, 0, path, d.title.c_str(), dir.Path().c_str(), L"Text|*.txt");
    g_drive = nullptr;
    ASSERT_TRUE(d.done);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(_wcsicmp(path, file.c_str()), 0);
    // The filter has one pair, yet two entries appear, so "All Files" was added to it.
    ASSERT_EQ(d.types.size(), 2u);
    EXPECT_EQ(d.types[0], L"Text");
    EXPECT_EQ(d.types[1], L"All Files");
}
