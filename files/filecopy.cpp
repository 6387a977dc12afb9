// Copying and comparing single files and copy lists.
#include "files/ovfile.h"
#include "files/versions.h"
#include "foundation/paths.h"
#include <shlobj.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// Only the three extensions .exe, .dll and .sys count, compared without case; a path with no
// extension is not a program file.
bool IsProgramFile(const wchar_t* path)
{
    const wchar_t* ext = LocateFileExt(path);
    return ext && (!_wcsicmp(ext, L".exe") || !_wcsicmp(ext, L".dll") || !_wcsicmp(ext, L".sys"));
}

// Sets the thread's last error and returns 0, so a failure can be reported and returned in one
// expression, as in the compare step of Copy.
int Fail(DWORD e)
{
    SetLastError(e);
    return 0;
}

bool EndsInSeparator(const wchar_t* s)
{
    size_t n = wcslen(s);
    return n && (s[n - 1] == L'\\' || s[n - 1] == L'/');
}

// Appends folder, a separator when needed, the name and a terminator at out[pos], when it fits.
void Put(wchar_t* out, int capacity, int& pos, bool& fits, const wchar_t* folder, const wchar_t* name)
{
    size_t f = wcslen(folder), n = wcslen(name);
    size_t sep = EndsInSeparator(folder) ? 0 : 1;
    size_t need = f + sep + n + 1;
    // With out null (the measuring pass), or once a piece has not fit, nothing is written but pos
    // still grows by need, so the final pos is the whole length either way. Example: folder "C:\d"
    // and name "a" take 4 + 1 + 1 + 1 = 7 characters.
    if (out && fits && (size_t)pos + need <= (size_t)capacity) {
        wmemcpy(out + pos, folder, f);
        if (sep)
            out[pos + f] = L'\\';
        wmemcpy(out + pos + f + sep, name, n);
        out[pos + need - 1] = 0;
    } else {
        fits = false;
    }
    pos += (int)need;
}

// A run over a list: the first failure is the one reported, and the run stops there unless
// asked to go on (CopyContinueOnError).
struct ListRun {
    unsigned long flags;
    int ok;
    DWORD firstError;
    explicit ListRun(unsigned long f) : flags(f), ok(1), firstError(0) {}
    // Records a failed step (its last error); true when the run goes on.
    bool Failed()
    {
        // Only the first error is kept, so Result reports the step that failed first even when
        // later steps fail too.
        if (!firstError)
            firstError = GetLastError();
        ok = 0;
        return (flags & CopyContinueOnError) != 0;
    }
    int Result() const
    {
        if (!ok)
            SetLastError(firstError);
        return ok;
    }
};

} // namespace

int OvFile::Copy(const wchar_t* destination, const wchar_t* source, unsigned long flags)
{
    const bool compare = (flags & CopyCompareOnly) != 0;
    if (!destination || !source)
        return Fail(ERROR_INVALID_PARAMETER);
    // With CopyKeepExisting an existing destination counts as done and is not touched; a compare
    // ignores the flag.
    if (!compare && (flags & CopyKeepExisting) && CoreFile::CanFind(destination))
        return 1;

    // With the source missing, the destination follows it. It is kept under CopyKeepOrphan,
    // accepted when empty under CopyMissingIsEmpty, and otherwise deleted (a mismatch when
    // comparing). When neither file exists, CopyMissingIsEmpty creates an empty destination.
    if (!CoreFile::CanFind(source)) {
        if (CoreFile::CanFind(destination)) {
            if (flags & CopyKeepOrphan)
                return 1;
            if ((flags & CopyMissingIsEmpty) && CoreFile::GetSize64(destination) == 0)
                return 1;
            if (compare)
                return Fail(ERROR_FILE_NOT_FOUND);
            return CoreFile::Delete(destination, 0);
        }
        if (compare || !(flags & CopyMissingIsEmpty))
            return 1;
        CoreFile empty;
        if (!empty.Open(destination, 1))
            return 0;
        return empty.SetEndOfFile();
    }

    // For program files a destination with a newer version is left as it is and counts as success,
    // while an older one fails a compare. Equal versions, or a version of 0 on either side, fall
    // through to the byte copy.
    if (!(flags & CopyNoVersionCheck) && IsProgramFile(source) && CoreFile::CanFind(destination)) {
        ULONGLONG vs = GetFileVersion(source), vd = GetFileVersion(destination);
        if (vs && vd) {
            if (vd < vs && compare)
                return Fail(ERROR_INVALID_DATA);
            if (vd > vs)
                return 1;
        }
    }

    OvFile src, dst;
    if (!src.Open(source, 0))
        return 0;
    if (!dst.Open(destination, compare ? 0 : 1))
        return 0;
    FILETIME c, a, w;
    if (!src.GetTime(&c, &a, &w))
        return 0;
    // Sizes are 64-bit: files of 4 GiB and more copy like any other.
    LARGE_INTEGER ls;
    if (!GetFileSizeEx(src.GetHandle(), &ls))
        return 0;
    ULONGLONG size = (ULONGLONG)ls.QuadPart;
    if (compare && dst.GetSize64() != size)
        return Fail(ERROR_INVALID_DATA);
    if (size == 0)
        return compare ? 1 : dst.SetEndOfFile();

    // The chunk is at most 64 KiB and shrinks to the file size for small files; a compare
    // allocates twice that, with the destination's bytes read into the second half at other.
    DWORD chunk = size < 65536 ? (DWORD)size : 65536;
    BYTE* buf = (BYTE*)malloc(compare ? (size_t)chunk * 2 : chunk);
    if (!buf)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    BYTE* other = buf + chunk;
    ULONGLONG left = size;
    int ok = 1;
    while (left && ok) {
        DWORD n = left < chunk ? (DWORD)left : chunk;
        // In compare mode a byte difference sets ERROR_INVALID_DATA through Fail, which also
        // leaves ok at 0 and ends the loop.
        if (!src.ReadBin(buf, n))
            ok = 0;
        else if (compare)
            ok = dst.ReadBin(other, n) && (memcmp(buf, other, n) == 0 || Fail(ERROR_INVALID_DATA));
        else
            ok = dst.WriteBin(buf, n);
        left -= n;
    }
    // The error is saved before free, which may change the thread's last error, and Fail puts it
    // back.
    DWORD e = GetLastError();
    free(buf);
    if (!ok)
        return Fail(e);
    if (compare)
        return 1;
    // SetEndOfFile cuts off any longer old content of the destination, and the times are the
    // source's. The attributes are copied last, by path, after the handle is closed.
    if (!dst.SetEndOfFile() || !dst.SetTime(&c, &a, &w))
        return 0;
    dst.Close();
    DWORD attr = GetFileAttributesW(source);
    if (attr != INVALID_FILE_ATTRIBUTES && !SetFileAttributesW(destination, attr))
        return 0;
    return 1;
}

int OvFile::MakeCopyList(const wchar_t* destinationFolder, const wchar_t* sourceFolder, const wchar_t* names,
                         wchar_t* buffer, int capacity)
{
    if (!destinationFolder || !names)
        return Fail(ERROR_INVALID_PARAMETER);
    // Measured first: a list that does not fit leaves the buffer untouched.
    int pos = 0;
    bool fits = false;
    for (const wchar_t* n = names; *n; n += wcslen(n) + 1) {
        Put(nullptr, 0, pos, fits, destinationFolder, n);
        if (sourceFolder)
            Put(nullptr, 0, pos, fits, sourceFolder, n);
    }
    // The +1 is the final terminator of the list, since each entry counts its own: destinations
    // "C:\d" with the single name "a" measure 7 + 1 = 8. With sourceFolder each name gives a
    // destination entry followed by a source entry, the pairing CopyByList reads.
    int length = pos + 1;
    if (!buffer)
        return length;
    // The capacity is checked against the measured length, so the writing pass always fits.
    if (capacity < length)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    pos = 0;
    fits = true;
    for (const wchar_t* n = names; *n; n += wcslen(n) + 1) {
        Put(buffer, capacity, pos, fits, destinationFolder, n);
        if (sourceFolder)
            Put(buffer, capacity, pos, fits, sourceFolder, n);
    }
    buffer[pos] = 0;
    return length;
}

int OvFile::CopyByList(const wchar_t* list, unsigned long flags)
{
    if (!list)
        return 1;
    ListRun run(flags);
    for (const wchar_t* p = list; *p;) {
        const wchar_t* dst = p;
        p += wcslen(p) + 1;
        // Entries come in destination and source pairs. An unpaired last entry fails with
        // ERROR_INVALID_PARAMETER right away, after the earlier pairs are already copied and
        // without the run's own result.
        if (!*p)
            return Fail(ERROR_INVALID_PARAMETER);   // a destination without its source
        const wchar_t* src = p;
        p += wcslen(p) + 1;
        // A failed Copy ends the run unless CopyContinueOnError is set; a null list counts as
        // nothing to do and returns success.
        if (!Copy(dst, src, flags) && !run.Failed())
            break;
    }
    return run.Result();
}

int OvFile::DeleteByList(const wchar_t* list, unsigned long flags)
{
    if (!list)
        return 1;
    ListRun run(flags);
    for (const wchar_t* p = list; *p; p += wcslen(p) + 1) {
        // Paths that no longer exist are skipped and are not failures; CopyNotifyShell selects the
        // second argument passed to Delete.
        if (!IsFileExists(p))
            continue;
        if (!CoreFile::Delete(p, (flags & CopyNotifyShell) ? 1 : 0) && !run.Failed())
            break;
    }
    return run.Result();
}

int OvFile::CopyDoubleZeroTerminatedList(wchar_t* destination, int capacity, const wchar_t* source)
{
    if (!destination || !source || capacity <= 0)
        return Fail(ERROR_INVALID_PARAMETER);
    const wchar_t* p = source;
    while (*p)
        p += wcslen(p) + 1;
    // len counts through the terminator of the final empty string: for "a\0b\0\0" p stops at index
    // 4, so len is 5.
    int len = (int)(p - source) + 1;
    if (len > capacity)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    wmemcpy(destination, source, (size_t)len);
    return len;
}
