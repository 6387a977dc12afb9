// Destination lists: each source renamed by the name and extension masks, with "#" numbering,
// placed in the destination folder, and the guard against a folder copied into itself.
#include "files/fileop.h"
#include "files/fileopname.h"
#include "foundation/paths.h"
#include "foundation/pathchars.h"
#include <wchar.h>

using namespace pathchars;

namespace {

// Name part (up to the last dot) and extension part (from it) of a file name.
void SplitNameExt(const wchar_t* fileName, wchar_t* name, wchar_t* ext)
{
    // Example: "a.b.txt" gives "a.b" and ".txt", while "readme" gives "readme" and an empty
    // extension.
    const wchar_t* dot = wcsrchr(fileName, L'.');
    size_t len = dot ? (size_t)(dot - fileName) : wcslen(fileName);
    Copy(name, MAX_PATH, fileName, len);
    Copy(ext, MAX_PATH, dot ? dot : L"");
}

// "X:" and the rest up to and including the last separator; the last component is left out.
void SplitFolder(const wchar_t* path, wchar_t* drive, wchar_t* folder, const wchar_t** last)
{
    // Example: "C:\dir\f.txt" gives drive "C:", folder "\dir\" and last "f.txt"; a path without
    // separators has an empty folder.
    drive[0] = folder[0] = 0;
    if (HasDrive(path)) {
        Copy(drive, 3, path, 2);
        path += 2;
    }
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (IsSep(*p))
            name = p + 1;
    Copy(folder, MAX_PATH, path, (size_t)(name - path));
    if (last)
        *last = name;
}

bool IsFtpFolder(const wchar_t* path)
{
    if (!path || _wcsnicmp(path, L"ftp://", 6) != 0)
        return false;
    wchar_t found[MAX_PATH];
    return SearchPathW(nullptr, L"msieftp.dll", nullptr, MAX_PATH, found, nullptr) != 0;
}

} // namespace

int IsFileOpFtpFolder(const wchar_t* path) { return IsFtpFolder(path); }

int IsSafeNameMask(const wchar_t* mask)
{
    // A null mask is accepted; any separator, colon or ".." in it is refused.
    if (!mask)
        return 1;
    return !wcschr(mask, L'\\') && !wcschr(mask, L'/') && !wcschr(mask, L':') && !wcsstr(mask, L"..");
}

void TransformNamePart(const wchar_t* srcMask, const wchar_t* dstMask, const wchar_t* part, int* counter,
                       wchar_t* out)
{
    wchar_t result[MAX_PATH];
    // The text of dstMask before its first star starts the result; it is the whole mask when there
    // is no star.
    const wchar_t* star = wcschr(dstMask, L'*');
    Copy(result, MAX_PATH, dstMask, star ? (size_t)(star - dstMask) : (size_t)-1);
    if (star) {
        const wchar_t* srcStar = wcschr(srcMask, L'*');
        // c and b count the characters before and after srcMask's star, and what lies between them
        // in part replaces dstMask's star. Example: srcMask "rep*", dstMask "old_*" and part
        // "report" give c 3, b 0 and "old_ort". A part shorter than c + b inserts nothing, and
        // with no star in srcMask the whole part is inserted.
        size_t c = srcStar ? (size_t)(srcStar - srcMask) : 0;
        size_t b = srcStar ? wcslen(srcStar + 1) : 0;
        size_t len = wcslen(part);
        if (len >= c + b)
            Append(result, MAX_PATH, part + c, len - c - b);
        Append(result, MAX_PATH, star + 1);
    }
    if (counter && *counter >= 0) {
        // Only the first run of "#" is numbered, padded with zeros to its width and never cut:
        // counter 7 in "img_##" gives "img_07", and 123 gives "img_123". counter grows only when a
        // "#" is present.
        if (wchar_t* hash = wcschr(result, L'#')) {
            size_t width = 0;
            while (hash[width] == L'#')
                ++width;
            wchar_t digits[16];
            int n = 0;
            // Digits are collected lowest first and appended in reverse below; the n == 0 test
            // yields "0" for counter 0.
            for (unsigned v = (unsigned)*counter; v || n == 0; v /= 10)
                digits[n++] = (wchar_t)(L'0' + v % 10);
            wchar_t numbered[MAX_PATH];
            Copy(numbered, MAX_PATH, result, (size_t)(hash - result));
            for (size_t i = (size_t)n; i < width; ++i)
                Append(numbered, MAX_PATH, L"0");
            while (n)
                Append(numbered, MAX_PATH, &digits[--n], 1);
            Append(numbered, MAX_PATH, hash + width);
            Copy(result, MAX_PATH, numbered);
            ++*counter;
        }
    }
    Copy(out, MAX_PATH, result);
}

void TransformExtPart(const wchar_t* srcMask, const wchar_t* dstMask, const wchar_t* part, wchar_t* out)
{
    auto undot = [](const wchar_t* s) { return s[0] == L'.' ? s + 1 : s; };
    wchar_t body[MAX_PATH];
    // No counter is passed, so extensions are never numbered. Example: srcMask ".*", dstMask
    // ".txt" and part ".doc" give body "txt" and then ".txt"; an empty body gives no extension at
    // all.
    TransformNamePart(undot(srcMask), undot(dstMask), undot(part), nullptr, body);
    out[0] = 0;
    if (body[0]) {
        Copy(out, MAX_PATH, L".");
        Append(out, MAX_PATH, body);
    }
}

unsigned FileOp_MakeDst(int op, const wchar_t* srcMask, const wchar_t* srcList, const wchar_t* destination,
                        const wchar_t* nameMask, int& counter, FileOpErr& error, wchar_t* errorPath, wchar_t* out,
                        unsigned capacity)
{
    error = FileOpErrNone;
    if (errorPath)
        errorPath[0] = 0;
    if (!IsSafeNameMask(nameMask)) {
        // A mask is a name, never a path: "..\x" or "C:x" would send files out of the folder.
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    wchar_t dest[MAX_PATH], destDrive[3], destFolder[MAX_PATH];
    // A destination cut to fit would send the files somewhere else.
    if (!Copy(dest, MAX_PATH - 1, destination ? destination : L"")) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    if (dest[0])
        AppendBackSlash(dest);
    SplitFolder(dest, destDrive, destFolder, nullptr);
    // A destination with a drive, or a network or FTP folder, supplies its own root. Otherwise
    // each source keeps its own drive, and only the folder comes from the destination.
    const bool destRoot = destDrive[0] || IsNetworkFolder(dest) || IsFtpFolder(dest);

    wchar_t dstName[MAX_PATH], dstExt[MAX_PATH], srcName[MAX_PATH], srcExt[MAX_PATH];
    const bool haveMask = nameMask && nameMask[0];
    if (haveMask)
        SplitNameExt(nameMask, dstName, dstExt);
    // A name or extension missing from the mask falls back to "*" or ".*", which keep the source's
    // own.
    if (!haveMask || !dstName[0])
        Copy(dstName, MAX_PATH, L"*");
    if (!haveMask || !dstExt[0])
        Copy(dstExt, MAX_PATH, L".*");
    const wchar_t* srcLast = srcMask ? LocateFileName(srcMask) : L"";
    // The parts of the source mask default the same way, so without a source mask each star
    // matches the whole part.
    SplitNameExt(srcLast, srcName, srcExt);
    if (!srcName[0])
        Copy(srcName, MAX_PATH, L"*");
    if (!srcExt[0])
        Copy(srcExt, MAX_PATH, L".*");

    unsigned need = 0;
    bool fits = out != nullptr;
    // Writes only while everything fits, but need always grows, so a call with out null measures
    // the list.
    auto put = [&](const wchar_t* s, size_t n) {
        if (fits && need + n <= capacity)
            wmemcpy(out + need, s, n);
        else
            fits = false;
        need += (unsigned)n;
    };

    for (const wchar_t* src = srcList; src && *src; src += wcslen(src) + 1) {
        wchar_t drive[3], folder[MAX_PATH], name[MAX_PATH], ext[MAX_PATH];
        const wchar_t* last;
        SplitFolder(src, drive, folder, &last);
        SplitNameExt(last, name, ext);

        wchar_t newName[MAX_PATH], newExt[MAX_PATH];
        TransformNamePart(srcName, dstName, name, &counter, newName);
        TransformExtPart(srcExt, dstExt, ext, newExt);
        // A mask such as "*.txt.txt" would double the extension; with no mask the source's own
        // name stands as it is ("data.txt.txt" must not become "data.txt").
        if (haveMask && newExt[0]) {
            const wchar_t* ownDot = wcsrchr(newName, L'.');
            if (ownDot && wcscmp(ownDot, newExt) == 0)
                newExt[0] = 0;
        }

        wchar_t path[MAX_PATH + 2];
        bool whole = true;
        // A rename keeps each file in its own drive and folder; only the name and extension
        // change.
        if (op == FileOpRename) {
            whole &= Copy(path, MAX_PATH + 2, drive);
        } else {
            whole &= Copy(path, MAX_PATH + 2, destRoot ? destDrive : drive);
        }
        whole &= Append(path, MAX_PATH + 2, (op != FileOpRename && destFolder[0]) ? destFolder : folder);
        whole &= Append(path, MAX_PATH + 2, newName);
        whole &= Append(path, MAX_PATH + 2, newExt);
        // path has two spare characters, so an overlong result shows up as too long instead of
        // being cut to fit.
        if (!whole || wcslen(path) >= MAX_PATH) {
            if (errorPath)
                Copy(errorPath, MAX_PATH, src);
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        // Copying or moving a folder onto itself or into its own subtree fails with
        // FileOpErrSameFolder or FileOpErrIntoSubfolder, and errorPath names the source.
        if (op != FileOpRename) {
            DWORD attr = GetFileAttributesW(src);
            if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) {
                FileOpErr e = FileOpErrNone;
                if (IsSamePath(path, src))
                    e = FileOpErrSameFolder;
                else if (IsSubFolderOf(path, src))   // whole components: "C:\ab" is not inside "C:\a"
                    e = FileOpErrIntoSubfolder;
                if (e) {
                    error = e;
                    if (errorPath)
                        Copy(errorPath, MAX_PATH, src);
                    return 0;
                }
            }
        }
        put(path, wcslen(path) + 1);
    }
    put(L"", 1);
    // An empty list gets a second terminator, so it measures 2.
    if (need == 1)
        put(L"", 1);
    return need;
}
