// Writing a file embedded as a resource, asking before an existing file is replaced.
#include "files/fileops.h"
#include "files/corefile.h"
#include "foundation/resstr.h"
#include "foundation/msgbox.h"

int CreateFileFromResource(HWND owner, const wchar_t* path, int id, HINSTANCE module, DWORD flags)
{
    DWORD size = 0;
    // A missing resource or a null path gives 0 before any file is touched.
    const void* data = LoadFileResource(&size, id, module);
    if (!data || !path)
        return 0;
    // Refusing wins over keeping, and keeping over overwriting; with none of these flags the user
    // is asked, and anything but Yes gives 0.
    if (IsFileExists(path)) {
        if (flags & CFFR_REFUSE_EXISTING)
            return 0;
        if (flags & CFFR_KEEP_EXISTING)
            return 1;
        if (!(flags & CFFR_OVERWRITE) && MsgFmt(owner, MB_YESNO | MB_ICONQUESTION, -20011, path) != IDYES)
            return 0;
    }
    CoreFile f(path, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (!f.IsReady()) {
        MsgFmt(owner, MB_OK | MB_ICONERROR, -20012, path);
        return 0;
    }
    DWORD written = 0;
    if (!f.WriteBin(data, size, &written)) {
        // The handle is closed first so the partly written file can be deleted, leaving no
        // truncated copy.
        f.Close();
        DeleteFileW(path);
        MsgFmt(owner, MB_OK | MB_ICONERROR, -20013, path);
        return 0;
    }
    return 1;
}
