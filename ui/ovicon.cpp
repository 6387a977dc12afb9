/*
 * Owns at most one icon handle. Load destroys the one held before loading another, and Destroy and
 * the destructor free it. Detach hands the handle to the caller, after which this object no longer
 * frees it.
 */
#include "ui/ovicon.h"
#include "foundation/productinfo.h"

OvIcon::OvIcon() : icon(nullptr)
{
}

OvIcon::~OvIcon()
{
    Destroy();
}

HICON OvIcon::Load(int iconId, int small, int useMetrics)
{
    Destroy();
    // Id zero returns null and leaves the object empty, after the old icon has already been
    // destroyed.
    if (iconId == 0)
        return nullptr;
    HINSTANCE module = nullptr;
    GetMyProductInfo()->ConvertResourceId(iconId, module);
    int cx, cy;
    if (useMetrics) {
        cx = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
        cy = GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON);
    } else {
        cx = cy = small ? 16 : 32;
    }
    icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(iconId), IMAGE_ICON, cx, cy, 0));
    return icon;
}

HICON OvIcon::GetHandle() const
{
    return icon;
}

OvIcon::operator HICON() const
{
    return icon;
}

HICON OvIcon::Detach()
{
    HICON h = icon;
    icon = nullptr;
    return h;
}

void OvIcon::Destroy()
{
    if (icon)
        DestroyIcon(icon);
    icon = nullptr;
}
