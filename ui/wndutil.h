// Placing, sizing and querying windows and dialog items.
#pragma once
#include "foundation/api.h"

// Placement on the monitor.
ZELVN_API void CenterWindow(HWND wnd, HWND over);
ZELVN_API void CascadeWindow(HWND wnd, HWND over);
ZELVN_API int MoveWindowToMouse(HWND wnd);
ZELVN_API void EnsureWindowVisible(HWND wnd, HWND over);
ZELVN_API void FitRectToNearestMonitor(RECT* rect);

// SetWindowPos with the flags the operation implies added and those contradicting it removed.
ZELVN_API BOOL SetWndZOrder(HWND wnd, HWND after, UINT flags = 0);
ZELVN_API BOOL SetWndSize(HWND wnd, int cx, int cy, UINT flags = 0);
ZELVN_API BOOL SetWndOrigin(HWND wnd, int x, int y, UINT flags = 0);
ZELVN_API BOOL SetWndPos(HWND wnd, int x, int y, int cx, int cy, UINT flags = 0);
ZELVN_API BOOL SetWndPos(HWND wnd, const RECT* rect, UINT flags = 0);
ZELVN_API BOOL SetWndShow(HWND wnd, int show, UINT flags = 0);
ZELVN_API BOOL OffsetWnd(HWND wnd, int dx, int dy);
ZELVN_API BOOL ResizeWnd(HWND wnd, int dx, int dy);

// Relatives.
ZELVN_API HWND GetTopParent(HWND wnd);
ZELVN_API HWND GetTopDlg(HWND wnd);
ZELVN_API HWND GetPopupParent(HWND wnd);
ZELVN_API BOOL GetCursorClientPos(HWND wnd, POINT* pt);
ZELVN_API BOOL CatchMouseOut(HWND wnd);

// Styles.
ZELVN_API DWORD GetWndStyle(HWND wnd, int ex = 0);
ZELVN_API DWORD SetWndStyle(HWND wnd, DWORD style, int ex = 0);
ZELVN_API DWORD ModifyWndStyle(HWND wnd, DWORD remove, DWORD add, int ex = 0);
ZELVN_API void ModifyStyle(HWND wnd, DWORD remove, DWORD add, DWORD exRemove, DWORD exAdd);

// Text.
ZELVN_API int GetWndTextSize(HWND wnd, const wchar_t* text, SIZE* size);
ZELVN_API int GetWndTextWidth(HWND wnd, const wchar_t* text);
// The window's current text (up to 1,024 characters) is the format; the arguments are never formats.
ZELVN_API BOOL SetWndTextFmtCtrl(HWND wnd, ...);
ZELVN_API int IsClassName(HWND wnd, const wchar_t* name, int ignoreCase);

// Dialog items.
ZELVN_API BOOL SimulateButton(HWND dlg, int id);
ZELVN_API BOOL GetCtrlRect(HWND parent, HWND ctl, RECT* rect);
ZELVN_API BOOL GetDlgItemRect(HWND dlg, int id, RECT* rect);
ZELVN_API void CenterCtrl(HWND parent, HWND ctl, int horizontally, HWND within = nullptr);
ZELVN_API void CenterDlgItem(HWND dlg, int id, int horizontally, int withinId = 0);
ZELVN_API void MoveCtrl(HWND parent, HWND ctl, int dx, int dy, int hide = 0);
ZELVN_API void ResizeCtrl(HWND parent, HWND ctl, int dcx, int dcy, int hide = 0);
ZELVN_API void MoveResizeCtrl(HWND parent, HWND ctl, int dx, int dy, int dcx, int dcy, int hide = 0);
ZELVN_API void MoveDlgItem(HWND dlg, int id, int dx, int dy, int hide = 0);
ZELVN_API void ResizeDlgItem(HWND dlg, int id, int dcx, int dcy, int hide = 0);
ZELVN_API void MoveResizeDlgItem(HWND dlg, int id, int dx, int dy, int dcx, int dcy, int hide = 0);
ZELVN_API int EnableDlgItem(HWND dlg, int id, BOOL on = TRUE);
ZELVN_API int ShowDlgItem(HWND dlg, int id, BOOL show = TRUE);
ZELVN_API HWND SetDlgItemFocus(HWND dlg, int id);
ZELVN_API LRESULT SendDlgItemMsg(HWND dlg, int id, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
ZELVN_API int GetDlgDefBtnID(HWND dlg);
ZELVN_API void SetDlgDefBtnID(HWND dlg, int id);
ZELVN_API void SetDlgItemSpinRange(HWND dlg, int id, int low, int high);
ZELVN_API void SetDlgItemSpinPos(HWND dlg, int id, int pos);
ZELVN_API void SetDlgItemProgressRange(HWND dlg, int id, int low, int high);
ZELVN_API void SetDlgItemProgressPos(HWND dlg, int id, int pos);
// The dialog's children, in z-order, carry exactly the identifiers of the zero-terminated list.
ZELVN_API int CheckDlgIDs(HWND dlg, const UINT* ids);
ZELVN_API HWND GetComboListBox(HWND combo);

// Edit lines. EditCtrl_GetLine reads at most size - 1 characters and always terminates.
ZELVN_API int EditCtrl_GetLineSize(HWND edit, int line);
ZELVN_API int EditCtrl_GetLine(HWND edit, int line, wchar_t* buffer, int size);
