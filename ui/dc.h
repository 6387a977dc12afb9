// Scoped device contexts: taken at construction, given back at destruction.
#pragma once
#include "foundation/api.h"

// Holds a caller's context (optionally saving its state for the scope) or, given none, a display
// context of its own. A context the object could not get from elsewhere is always a display context
// it owns, so the object never holds null.
class ZELVN_API OvDC {
public:
    OvDC(HDC context = nullptr, int save = 1);
    virtual ~OvDC();
    operator HDC() const;

protected:
    // For the derived kinds: adopts got (saving its state when save is set, owning it when own is
    // set) or, when got is null, makes a display context, owned and not saved.
    struct Adopt {};
    OvDC(Adopt, HDC got, int save, int own);
    HDC hdc;
    int saved;
    int owned;

private:
    OvDC(const OvDC&) = delete;
    OvDC& operator=(const OvDC&) = delete;
};

// The client-area context of a window (GetDC); a display context when the window gives none.
class ZELVN_API ClientDC : public OvDC {
public:
    explicit ClientDC(HWND window);
    ~ClientDC() override;
protected:
    HWND wnd;
};

// The whole-window context (caption and frame included) of a window (GetWindowDC).
class ZELVN_API DCWindow : public OvDC {
public:
    explicit DCWindow(HWND window);
    ~DCWindow() override;
protected:
    HWND wnd;
};

// A memory context compatible with reference (null: the screen), saved and owned.
class ZELVN_API CompatibleDC : public OvDC {
public:
    explicit CompatibleDC(HDC reference);
    ~CompatibleDC() override;
};
