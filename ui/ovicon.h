// An icon loaded from the application's or the library's resources, at the system's or a fixed size.
#pragma once
#include "foundation/api.h"

class ZELVN_API OvIcon {
public:
    OvIcon();
    // Destroys the icon unless it was detached.
    ~OvIcon();
    // Positive ids from the application's module, negative ids from the library. The size is the
    // system's small or large icon size with useMetrics, else 16 or 32 pixels. Replaces the icon held.
    HICON Load(int iconId, int small, int useMetrics);
    HICON GetHandle() const;
    operator HICON() const;
    HICON Detach();
    void Destroy();

protected:
    HICON icon;

private:
    OvIcon(const OvIcon&) = delete;
    OvIcon& operator=(const OvIcon&) = delete;
};
