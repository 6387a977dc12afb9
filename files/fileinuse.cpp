// Whether a file is held open by someone else, probed without leaving a trace.
#include "files/fileops.h"
#include "files/corefile.h"
#include "files/walk.h"
#include "foundation/paths.h"
#include "foundation/pathchars.h"

int IsFileInUse(const wchar_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!path || !GetFileAttributesExW(path, GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    {
        CoreFile f;
        if (!f.Open(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL))
            return 1;
    }
    // Opening for writing may touch the times; put back what the entry said.
    CoreFile::SetTime(path, &info.ftCreationTime, &info.ftLastAccessTime, &info.ftLastWriteTime);
    return 0;
}

namespace {

struct InUseWalk {
    const wchar_t** exceptions;
};

int CheckOne(const wchar_t* folder, WIN32_FIND_DATAW* fd, void* context)
{
    InUseWalk& w = *(InUseWalk*)context;
    for (const wchar_t** e = w.exceptions; e && *e; ++e)
        if (pathchars::IEqual(fd->cFileName, *e))
            return 1;
    wchar_t path[MAX_PATH];
    if (!pathchars::Copy(path, MAX_PATH, folder) || !AppendFileName(path, fd->cFileName))
        return 1;
    return !IsFileInUse(path);
}

} // namespace

int IsAnyFileInUse(const wchar_t* folder, const wchar_t** exceptions)
{
    InUseWalk w = {exceptions};
    return !ForEachFileObject(FEO_RECURSE | FEO_FILES_ONLY | FEO_CALLBACK_PRE, folder, nullptr, CheckOne, &w);
}
