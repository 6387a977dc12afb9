/*
 * Builds and normalises Windows paths on top of the character helpers and the path tests. It joins
 * folder, name and extension, expands and collapses environment variables through a scratch
 * buffer, and makes paths full, short or long. It also escapes the characters a file name cannot
 * hold. Most functions work in place on MAX_PATH buffers and report a cut result as 0 with
 * SetLastError. The long-name functions walk a path one component at a time. For each one they ask
 * FindFirstFileW about the prefix ending there, splice in the name it reports, and stop at the
 * first component that cannot be looked up.
 */
#include "foundation/pathbuild.h"
#include "foundation/paths.h"
#include "foundation/pathchars.h"
#include "foundation/format.h"
#include <shlwapi.h>
#include <wchar.h>
#include <new>

using namespace pathchars;

namespace {

// A heap buffer of wide characters that frees itself.
struct WideBuf {
    // A size of zero still allocates one character. p is null when allocation fails, and callers
    // test for that.
    explicit WideBuf(size_t n) : p(new (std::nothrow) wchar_t[n ? n : 1]) {}
    ~WideBuf() { delete[] p; }
    WideBuf(const WideBuf&) = delete;
    WideBuf& operator=(const WideBuf&) = delete;
    wchar_t* p;
};

class FindName {
public:
    // Looks up the last component of path; false for a missing one.
    bool Look(const wchar_t* path)
    {
        // For a path without wildcards the one entry found is the component itself, and cFileName
        // holds its name as stored on disk, so a short or differently cased name comes back in its
        // stored form.
        HANDLE h = FindFirstFileW(path, &fd);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        // Only the first match is wanted, so the handle is closed at once; fd keeps the data for
        // Name.
        FindClose(h);
        return true;
    }
    const wchar_t* Name() const { return fd.cFileName; }
private:
    WIN32_FIND_DATAW fd;
};

// A component that a lookup would not name by itself: "." and "..", or one holding wildcards.
bool NotForLookup(const wchar_t* comp, size_t len)
{
    // These would make FindFirstFileW report something other than the component as typed, so the
    // long-name walks leave them unchanged.
    if ((len == 1 && comp[0] == L'.') || (len == 2 && comp[0] == L'.' && comp[1] == L'.'))
        return true;
    for (size_t i = 0; i < len; ++i)
        if (comp[i] == L'*' || comp[i] == L'?')
            return true;
    return false;
}

// Length of the part of a full path that is never looked up: "X:\" or "\\server\share".
size_t FixedPrefix(const wchar_t* path)
{
    // For "\\srv\share\d" the first loop stops at 5 after "srv" and steps over the separator. The
    // second loop stops at 11, so the prefix is "\\srv\share" with no trailing separator.
    if (IsUncStart(path)) {
        size_t i = 2;
        while (path[i] && !IsSep(path[i]))
            ++i;
        if (path[i])
            ++i;
        while (path[i] && !IsSep(path[i]))
            ++i;
        return i;
    }
    // "C:x" is relative to that drive's current folder, so it gives 0 like a relative path.
    if (HasDrive(path) && IsSep(path[2]))
        return 3;
    return 0;
}

void UpperDrive(wchar_t* path)
{
    if (HasDrive(path))
        path[0] = Up(path[0]);
}

} // namespace

namespace {

// Runs convert into a scratch buffer and copies its result to dst (which may be src). When the
// conversion fails or gives nothing, dst gets src unchanged and the result is 0.
typedef int (*EnvConvert)(const wchar_t* src, wchar_t* out, unsigned size);
int ConvertEnvStrings(const wchar_t* src, wchar_t* dst, unsigned size, EnvConvert convert)
{
    if (!dst || size == 0)
        return 0;
    if (!src)
        src = L"";
    // The conversion writes into tmp rather than dst, so src and dst may be one buffer and a
    // failed conversion still leaves src readable for the fallback copy.
    WideBuf tmp(size);
    if (!tmp.p)
        return 0;
    if (!convert(src, tmp.p, size) || tmp.p[0] == 0) {
        if (src != dst)
            Copy(dst, size, src);
        return 0;
    }
    Copy(dst, size, tmp.p);
    return 1;
}

int Expand(const wchar_t* src, wchar_t* out, unsigned size)
{
    // The return counts the terminator. A value above size is the size needed: size 10 and a
    // 14-character expansion give 15, which fails with ERROR_INSUFFICIENT_BUFFER.
    DWORD n = ExpandEnvironmentStringsW(src, out, size);
    if (n > size)
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return n != 0 && n <= size;
}

int UnExpand(const wchar_t* src, wchar_t* out, unsigned size) { return PathUnExpandEnvStringsW(src, out, size); }

} // namespace

int ExpandEnvStrings(const wchar_t* src, wchar_t* dst, unsigned size)
{
    return ConvertEnvStrings(src, dst, size, Expand);
}

int UnExpandEnvStrings(const wchar_t* src, wchar_t* dst, unsigned size)
{
    return ConvertEnvStrings(src, dst, size, UnExpand);
}

int MakePath(wchar_t* out, const wchar_t* folder, const wchar_t* name, const wchar_t* ext)
{
    if (!out)
        return 0;
    bool ok = true;
    // When out is folder the text is used as it stands. Otherwise a failed expansion still copies
    // folder, and only a folder too long for MAX_PATH marks the result as cut. A null folder gives
    // an empty start.
    if (out != folder) {
        if (!ExpandEnvStrings(folder, out, MAX_PATH) && folder && wcslen(folder) >= MAX_PATH)
            ok = false;
    }
    if (name && name[0]) {
        size_t len = wcslen(out);
        // A folder that already ends in a separator gets no second one.
        if (len > 0 && !IsSep(out[len - 1]))
            ok = Append(out, MAX_PATH, L"\\") && ok;
        // Append comes before ok so that later parts are still appended as far as they fit after
        // an earlier cut.
        ok = Append(out, MAX_PATH, name) && ok;
    }
    if (ext && ext[0]) {
        // "txt" and ".txt" both give "name.txt".
        if (ext[0] != L'.')
            ok = Append(out, MAX_PATH, L".") && ok;
        ok = Append(out, MAX_PATH, ext) && ok;
    }
    if (!ok)
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return ok;
}

int MakePathForOS(wchar_t* out, const wchar_t* folder, const wchar_t* name, const wchar_t* ext)
{
    if (!out)
        return 0;
    if (name && name[0] == L':') {
        // The prefix is matched regardless of case, so ":nt:x" also leaves "x" for the join.
        if (!_wcsnicmp(name, L":NT:", 4)) {
            name += 4;
        } else {
            out[0] = 0;
            SetLastError(ERROR_INVALID_NAME);
            return 0;
        }
    }
    return MakePath(out, folder, name, ext);
}

int MakeFullPathName(wchar_t* path, const wchar_t* base)
{
    if (!path)
        return 0;
    // An empty path takes base as it is, with no trimming; the result only reports whether base
    // was full.
    if (!path[0]) {
        if (base)
            Copy(path, MAX_PATH, base);
        return IsFullPathName(path);
    }
    wchar_t trimmed[MAX_PATH];
    // Blanks, one pair of quotes and forward slashes are dealt with before any test, so a quoted
    // "C:/a b" is tested as C:\a b.
    RemoveWhiteSpacesAndQuotes(trimmed, path);
    ConvertSlashes(trimmed);
    wchar_t full[MAX_PATH + 2];
    full[0] = 0;
    bool made = false, fits = true;
    if (IsFullPathName(trimmed)) {
        if (HasDrive(trimmed) || IsUncStart(trimmed)) {
            Copy(full, MAX_PATH, trimmed);
            made = true;
        } else {
            // A single leading backslash: the root of the base, or of the current folder. A network
            // base keeps its share (the root of "\\srv\share\d" is "\\srv\share").
            wchar_t cur[MAX_PATH];
            const wchar_t* from = base;
            // A base with no drive or server, null included, falls back to the current folder. If
            // that cannot be read, from stays null and the path is kept as trimmed.
            if (!HasDrive(from) && !IsUncStart(from)) {
                DWORD n = GetCurrentDirectoryW(MAX_PATH, cur);
                from = (n > 0 && n < MAX_PATH) ? cur : nullptr;
            }
            wchar_t root[MAX_PATH];
            // GetRootPath gives "C:\" or "\\srv\share\", and ExtractRootPath covers a server-only
            // "\\srv". StripBackSlash drops the root's separator, so "C:\" and "\x" join as
            // "C:\x".
            if (from && (GetRootPath(root, from) || ExtractRootPath(root, from))) {
                StripBackSlash(root);
                fits = Copy(full, MAX_PATH, root) && Append(full, MAX_PATH, trimmed);
                made = true;
            }
        }
    } else if (IsFullPathName(base)) {
        // A relative path joins a full base: "C:\work" and "a\b" give "C:\work\a\b". ".."
        // components stay in the text.
        fits = Copy(full, MAX_PATH, base);
        size_t len = wcslen(full);
        if (len > 0 && !IsSep(full[len - 1]))
            fits = fits && Append(full, MAX_PATH, L"\\");
        fits = fits && Append(full, MAX_PATH, trimmed);
        made = true;
    } else {
        // A result of MAX_PATH or more is the size needed rather than a path, so it counts as not
        // made.
        DWORD n = GetFullPathNameW(trimmed, MAX_PATH, full, nullptr);
        made = n > 0 && n < MAX_PATH;
    }
    if (made && !fits) {
        // A cut full path would name another file.
        made = false;
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
    }
    // Either way path ends up at least trimmed and in backslash form.
    Copy(path, MAX_PATH, made ? full : trimmed);
    return made;
}

int ConvertToShortPath(wchar_t* path, unsigned size)
{
    if (!path || size == 0)
        return 0;
    if (IsRootFolder(path)) {
        UpperDrive(path);
        return 1;
    }
    WideBuf shortName(size), work(size);
    if (!shortName.p || !work.p)
        return 0;
    // GetShortPathNameW fails when any part of the path is missing. The loop below then shortens
    // only the longest prefix that exists.
    DWORD n = GetShortPathNameW(path, shortName.p, size);
    if (n > 0 && n < size) {
        Copy(path, size, shortName.p);
        return 1;
    }
    Copy(work.p, size, path);
    ConvertSlashes(work.p);
    // Cut at the separators from the end until a prefix exists, then put the rest back unchanged.
    for (size_t cut = wcslen(work.p); cut > 0; --cut) {
        if (work.p[cut - 1] != L'\\')
            continue;
        size_t sep = cut - 1;
        // The characters overwritten by the temporary terminator are put back, so work is whole
        // again for the next, shorter cut.
        wchar_t keep = work.p[sep];
        size_t prefixEnd = (sep == 2 && work.p[1] == L':') ? sep + 1 : sep;   // "X:" means the current folder
        wchar_t saved = work.p[prefixEnd];
        work.p[prefixEnd] = 0;
        // A cut at index 0 leaves an empty prefix, which is not looked up.
        n = prefixEnd ? GetShortPathNameW(work.p, shortName.p, size) : 0;
        work.p[prefixEnd] = saved;
        work.p[sep] = keep;
        if (n > 0 && n < size) {
            size_t len = wcslen(shortName.p);
            bool ok = true;
            // A root prefix such as "C:\" already ends in a separator, so no second one goes
            // before the rest.
            if (len == 0 || !IsSep(shortName.p[len - 1]))
                ok = Append(shortName.p, size, L"\\");
            ok = ok && Append(shortName.p, size, work.p + sep + 1);
            if (!ok)
                return 0;
            Copy(path, size, shortName.p);
            return 1;
        }
    }
    return 0;
}

int ConvertPathToLFN(wchar_t* out, const wchar_t* path, void*, void*)
{
    if (!out || !path)
        return 0;
    size_t total = wcslen(path);
    size_t fixed = FixedPrefix(path);
    // Checking the length first means every prefix copied into query fits in full.
    if (fixed == 0 || total >= MAX_PATH) {
        SetLastError(total >= MAX_PATH ? ERROR_FILENAME_EXCED_RANGE : ERROR_BAD_PATHNAME);
        return 0;
    }
    wchar_t query[MAX_PATH];   // the caller's text up to the component looked up
    wchar_t built[MAX_PATH];
    // The fixed prefix keeps its spelling apart from the drive letter; server and share names are
    // never looked up.
    Copy(built, MAX_PATH, path, fixed);
    UpperDrive(built);
    FindName found;
    size_t pos = fixed;
    bool ok = true;
    // Separators are copied as written. Each component is looked up with all the text before it:
    // "C:\progra~1\x" looks up "C:\progra~1" and appends the stored name found.
    while (path[pos] && ok) {
        if (IsSep(path[pos])) {
            wchar_t sep[2] = { path[pos], 0 };
            ok = Append(built, MAX_PATH, sep);
            ++pos;
            continue;
        }
        size_t end = pos;
        while (path[end] && !IsSep(path[end]))
            ++end;
        Copy(query, MAX_PATH, path, end);
        // The first ".", "..", mask or missing component ends the walk; it and everything after it
        // are appended unchanged.
        if (NotForLookup(path + pos, end - pos) || !found.Look(query)) {
            ok = Append(built, MAX_PATH, path + pos);
            break;
        }
        ok = Append(built, MAX_PATH, found.Name());
        pos = end;
    }
    if (!ok) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    Copy(out, MAX_PATH, built);
    return 1;
}

int ShortToLFN(wchar_t* path)
{
    // Always 1. A path that cannot be converted keeps its text, with slashes turned to
    // backslashes.
    if (!path || !path[0])
        return 1;
    ConvertSlashes(path);
    if (IsRootFolder(path)) {
        UpperDrive(path);
        return 1;
    }
    wchar_t lfn[MAX_PATH];
    lfn[0] = 0;
    if (ConvertPathToLFN(lfn, path) && lfn[0])
        Copy(path, MAX_PATH, lfn);
    return 1;
}

int DosPathToShellPath(wchar_t* path)
{
    if (!path)
        return 0;
    // ShortToLFN works from the front. The loop below works from the back and fixes the trailing
    // components that exist, even for a relative path that ShortToLFN left alone.
    ShortToLFN(path);
    if (!path[0])
        return 1;
    size_t fixed = FixedPrefix(path);
    if (fixed == 0 && IsSep(path[0]))
        fixed = 1;
    FindName found;
    wchar_t query[MAX_PATH], result[MAX_PATH];
    size_t end = wcslen(path);
    // From the last component to the first; everything before a missing one stays.
    while (end > fixed) {
        // Trailing separators are skipped and kept. With "C:\a\", "a" is looked up and the final
        // backslash is rebuilt after it.
        while (end > fixed && IsSep(path[end - 1]))
            --end;
        size_t start = end;
        while (start > fixed && !IsSep(path[start - 1]))
            --start;
        if (start == end)
            break;
        Copy(query, MAX_PATH, path, end);
        if (NotForLookup(path + start, end - start) || !found.Look(query))
            break;
        // A rebuilt path that would not fit ends the walk, and path keeps the last result that
        // fitted.
        if (!(Copy(result, MAX_PATH, path, start) && Append(result, MAX_PATH, found.Name())
              && Append(result, MAX_PATH, path + end)))
            break;
        Copy(path, MAX_PATH, result);
        end = start;
    }
    UpperDrive(path);
    return 1;
}

namespace {

// The ten characters EncodeFileName escapes; DecodeFileName turns only these codes back into
// characters.
const wchar_t kEncoded[] = L"\"*./:<>?\\|";

} // namespace

int EncodeFileName(wchar_t* out, const wchar_t* name)
{
    if (!out)
        return 0;
    out[0] = 0;
    if (!name)
        return 1;
    size_t n = 0;
    for (const wchar_t* p = name; *p; ++p) {
        // ":" becomes its decimal code, "&#58;"; sixteen characters hold any such entity.
        wchar_t piece[16] = { *p, 0 };
        if (wcschr(kEncoded, *p))
            FormatStr(piece, 16, L"&#%d;", (int)*p);
        size_t len = wcslen(piece);
        // The check covers a whole piece, so out keeps the complete pieces written before the one
        // that did not fit.
        if (n + len >= MAX_PATH) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        memcpy(out + n, piece, len * sizeof(wchar_t));
        n += len;
        out[n] = 0;
    }
    return 1;
}

int DecodeFileName(wchar_t* out, const wchar_t* encoded)
{
    if (!out)
        return 0;
    out[0] = 0;
    if (!encoded)
        return 1;
    size_t n = 0;
    const wchar_t* p = encoded;
    while (*p) {
        // Only "&#" followed by a digit starts an entity. A lone "&" is copied like any character.
        if (p[0] == L'&' && p[1] == L'#' && p[2] >= L'0' && p[2] <= L'9') {
            const wchar_t* d = p + 2;
            long long code = 0;
            int digits = 0;
            // At most 11 digits are read, so code cannot overflow. A longer run of digits fails
            // the ';' test, and the text is then copied as plain characters.
            while (digits < 11 && *d >= L'0' && *d <= L'9') {
                code = code * 10 + (*d - L'0');
                ++d;
                ++digits;
            }
            // The ';' is consumed. At the end of the text no ';' is needed, so "a&#58" decodes to
            // "a:".
            if (*d == L';' || *d == 0) {
                p = *d ? d + 1 : d;
                // A code beyond an int is refused like any code that is not one of the ten.
                if (code <= 0x7FFFFFFF && code > 0 && wcschr(kEncoded, (wchar_t)code) && code < 0x10000) {
                    if (n + 1 >= MAX_PATH) {
                        SetLastError(ERROR_INSUFFICIENT_BUFFER);
                        return 0;
                    }
                    out[n++] = (wchar_t)code;
                    out[n] = 0;
                }
                // A well-formed entity whose code is not one of the ten is dropped: "&#65;" gives
                // nothing.
                continue;
            }
        }
        // The n + 1 check keeps room for the terminator, so out holds at most MAX_PATH - 1
        // characters.
        if (n + 1 >= MAX_PATH) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        out[n++] = *p++;
        out[n] = 0;
    }
    return 1;
}
