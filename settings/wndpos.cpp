/*
 * Keeps a window's top-left corner as two integer values under the application root key and puts
 * the window back there. Both functions build the value names from the caller's prefix first and
 * refuse over-long ones before the registry is opened. MyWindowPlacement is a zeroed
 * WINDOWPLACEMENT whose length field shows whether Initialize has run.
 */
#include "settings/wndpos.h"
#include "settings/regkey.h"
#include "foundation/productinfo.h"
#include "foundation/format.h"
#include <string.h>
#include <wchar.h>

MyWindowPlacement::MyWindowPlacement()
{
    // Zeroes the base part, so length stays 0 and IsInitialized reports false until Initialize
    // sets it.
    memset(static_cast<WINDOWPLACEMENT*>(this), 0, sizeof(WINDOWPLACEMENT));
}

void MyWindowPlacement::Initialize() { length = sizeof(WINDOWPLACEMENT); }

int MyWindowPlacement::IsInitialized() const { return length != 0; }

namespace {

const size_t kMaxName = 255;

// prefix + suffix, refused (never cut) when longer than the names' buffer.
int PositionName(wchar_t (&out)[kMaxName + 1], const wchar_t* prefix, const wchar_t* suffix)
{
    if (!prefix)
        prefix = L"";
    // Example: a 250-character prefix plus "posLeft" (7) gives 257, over 255, and fails.
    if (wcslen(prefix) + wcslen(suffix) > kMaxName) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    FormatStr(out, kMaxName + 1, L"%s%s", prefix, suffix);
    return 1;
}

} // namespace

int WndStorePosition(HWND wnd, const wchar_t* prefix)
{
    wchar_t left[kMaxName + 1], top[kMaxName + 1];
    if (!PositionName(left, prefix, L"posLeft") || !PositionName(top, prefix, L"posTop"))
        return 0;
    RECT r;
    if (!GetWindowRect(wnd, &r))
        return 0;
    RegKey key(GetMyProductInfo()->GetAppRootKey(), 1);
    if (!key.IsReady())
        return 0;
    int ok = key.PutInt(left, r.left);
    // Both writes are tried even when the first fails.
    return key.PutInt(top, r.top) && ok;
}

int WndRestorePosition(HWND wnd, const wchar_t* prefix)
{
    wchar_t left[kMaxName + 1], top[kMaxName + 1];
    if (!PositionName(left, prefix, L"posLeft") || !PositionName(top, prefix, L"posTop"))
        return 0;
    RegKey key(GetMyProductInfo()->GetAppRootKey(), 0);
    if (!key.IsReady())
        return 0;
    RECT r;
    if (!GetWindowRect(wnd, &r))
        return 0;
    // Clamping works on the window's centre: with width 400 on a 1920-wide screen, a stored x of
    // 1800 becomes 1920 - 200 = 1720.
    int halfW = (r.right - r.left) / 2, halfH = (r.bottom - r.top) / 2;
    int x = key.GetInt(left, r.left);
    int y = key.GetInt(top, r.top);
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    if (x + halfW > cx)
        x = cx - halfW;
    if (x + halfW < 0)
        x = -halfW;
    if (y + halfH > cy)
        y = cy - halfH;
    if (y < 0)
        y = 0;
    return SetWindowPos(wnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER) != 0;
}
