/*
 * Wraps one Win32 file handle in CoreFile, where hFile is INVALID_HANDLE_VALUE whenever no file is
 * open, and adds static helpers that act on a path without keeping a handle. Each Open closes the
 * previous handle first and records whether write access was asked for, and copies duplicate the
 * handle so each object closes only its own. Reads and writes succeed only when the full count
 * moved, and both puts overloads format into a stack line and write it through WriteBin.
 * CoreFileAttrib swaps a file's attributes for its lifetime and puts the saved ones back when
 * destroyed.
 */
#include "files/corefile.h"
#include "foundation/format.h"
#include <shlobj.h>
#include <winioctl.h>
#include <stdarg.h>
#include <string.h>
#include <wchar.h>
#include <strsafe.h>

namespace {

// Gives a copy its own handle to the same open file. An invalid source stays invalid, and a failed
// DuplicateHandle also yields INVALID_HANDLE_VALUE, so the copy is then just not ready.
HANDLE Duplicate(HANDLE h)
{
    if (h == INVALID_HANDLE_VALUE)
        return h;
    HANDLE d = INVALID_HANDLE_VALUE;
    HANDLE self = GetCurrentProcess();
    if (!DuplicateHandle(self, h, self, &d, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return INVALID_HANDLE_VALUE;
    return d;
}

// Lines of puts: 1023 characters formatted, plus room for the carriage return added before a final line feed.
const int kLine = 1024;

// Turns a final lone line feed into carriage return and line feed in place and returns the new
// length. The caller must leave room for one more character and a terminator past n, which is why
// the line buffers hold kLine + 1 while formatting is capped at kLine. Example: "ab\n" with n 3
// becomes "ab\r\n" with n 4; a lone "\n" (n 1) is left alone because the test needs a character
// before it.
template <typename C>
int FixLineEnd(C* text, int n)
{
    if (n > 1 && text[n - 1] == '\n' && text[n - 2] != '\r') {
        text[n - 1] = '\r';
        text[n] = '\n';
        text[++n] = 0;
    }
    return n;
}

} // namespace

CoreFile::CoreFile() : hFile(INVALID_HANDLE_VALUE), toWrite(0) {}

CoreFile::CoreFile(const wchar_t* path, int write) : hFile(INVALID_HANDLE_VALUE), toWrite(0) { Open(path, write); }

CoreFile::CoreFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
    : hFile(INVALID_HANDLE_VALUE), toWrite(0)
{
    Open(path, access, share, disposition, flags);
}

CoreFile::CoreFile(const CoreFile& o) : hFile(Duplicate(o.hFile)), toWrite(o.toWrite) {}

// Duplicates before closing the current handle, and a failed duplicate leaves this object not
// ready rather than keeping its old file.
CoreFile& CoreFile::operator=(const CoreFile& o)
{
    if (this != &o) {
        HANDLE d = Duplicate(o.hFile);
        CoreFile::Close();
        hFile = d;
        toWrite = o.toWrite;
    }
    return *this;
}

// The qualified call runs this class's Close; an override's Close is not reached from here.
CoreFile::~CoreFile() { CoreFile::Close(); }

void CoreFile::Close()
{
    if (hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(hFile);
        hFile = INVALID_HANDLE_VALUE;
    }
}

int CoreFile::Open(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    // Closing first means reopening an object never leaks its earlier handle; toWrite then records
    // only whether GENERIC_WRITE was asked for, even if the open fails.
    Close();
    toWrite = (access & GENERIC_WRITE) ? 1 : 0;
    hFile = CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
    return hFile != INVALID_HANDLE_VALUE;
}

int CoreFile::Open(const wchar_t* path, int write)
{
    if (write)
        return Open(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    return Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
}

int CoreFile::IsReady() const { return hFile != INVALID_HANDLE_VALUE; }
int CoreFile::IsToWrite() const { return toWrite; }
HANDLE CoreFile::GetHandle() const { return hFile; }

// A count of 0 succeeds without calling ReadFile. On failure *read still gets the bytes that did
// arrive, so a caller can see how much of a short read came in.
int CoreFile::ReadBin(void* buffer, DWORD count, DWORD* read)
{
    DWORD done = 0;
    if (read)
        *read = 0;
    if (count == 0)
        return 1;
    BOOL ok = ::ReadFile(hFile, buffer, count, &done, nullptr);
    if (read)
        *read = done;
    if (!ok)
        return 0;
    // ReadFile succeeds with fewer bytes at the end of the file; ERROR_HANDLE_EOF gives callers a
    // last error that tells this apart from an I/O failure.
    if (done != count) {
        SetLastError(ERROR_HANDLE_EOF);
        return 0;
    }
    return 1;
}

int CoreFile::WriteBin(const void* buffer, DWORD count, DWORD* written)
{
    DWORD done = 0;
    if (written)
        *written = 0;
    if (count == 0)
        return 1;
    BOOL ok = ::WriteFile(hFile, buffer, count, &done, nullptr);
    if (written)
        *written = done;
    if (!ok)
        return 0;
    if (done != count) {
        SetLastError(ERROR_WRITE_FAULT);
        return 0;
    }
    return 1;
}

// Moves exactly count bytes in one read and one write through the caller's buffer, which must hold
// count bytes; the write is skipped when the read comes up short.
int CoreFile::CopyBinFrom(CoreFile& source, void* buffer, DWORD count)
{
    if (count == 0)
        return 1;
    return source.ReadBin(buffer, count) && WriteBin(buffer, count);
}

DWORD CoreFile::MoveTo(LONG low, DWORD method, LONG* high)
{
    return SetFilePointer(hFile, low, high, method);
}

LONGLONG CoreFile::MoveTo64(LONGLONG distance, DWORD method)
{
    LARGE_INTEGER d, n;
    d.QuadPart = distance;
    if (!SetFilePointerEx(hFile, d, &n, method))
        return -1;
    return n.QuadPart;
}

LONGLONG CoreFile::GetFilePos64() { return MoveTo64(0, FILE_CURRENT); }
LONGLONG CoreFile::MoveToEnd() { return MoveTo64(0, FILE_END); }
LONGLONG CoreFile::Skip(LONGLONG n) { return MoveTo64(n, FILE_CURRENT); }
int CoreFile::Flush() { return FlushFileBuffers(hFile) != 0; }
int CoreFile::SetEndOfFile() { return ::SetEndOfFile(hFile) != 0; }

// On failure both parts are 0, the same as an empty file. The high part is the upper 32 bits: a 5
// GiB file gives high 1 and a return of 1 GiB.
DWORD CoreFile::GetSize(DWORD* high)
{
    LARGE_INTEGER s;
    if (!GetFileSizeEx(hFile, &s)) {
        if (high)
            *high = 0;
        return 0;
    }
    if (high)
        *high = (DWORD)(s.QuadPart >> 32);
    return (DWORD)s.QuadPart;
}

ULONGLONG CoreFile::GetSize64()
{
    LARGE_INTEGER s;
    return GetFileSizeEx(hFile, &s) ? (ULONGLONG)s.QuadPart : 0;
}

int CoreFile::GetTime(FILETIME* c, FILETIME* a, FILETIME* w) { return GetFileTime(hFile, c, a, w) != 0; }
int CoreFile::SetTime(const FILETIME* c, const FILETIME* a, const FILETIME* w) { return SetFileTime(hFile, c, a, w) != 0; }

int CoreFile::SetCompression(int state)
{
    // state is passed as the compression format of FSCTL_SET_COMPRESSION, cut to 16 bits.
    USHORT format = (USHORT)state;
    DWORD got = 0;
    return DeviceIoControl(hFile, FSCTL_SET_COMPRESSION, &format, sizeof(format), nullptr, 0, &got, nullptr) != 0;
}

// Writes the UTF-16 little-endian byte order mark only at position 0; at any other position it
// fails with ERROR_INVALID_FUNCTION and writes nothing.
int CoreFile::WriteUnicodeMarker()
{
    LONGLONG pos = GetFilePos64();
    if (pos < 0)
        return 0;
    if (pos != 0) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return 0;
    }
    static const BYTE mark[2] = {0xFF, 0xFE};
    return WriteBin(mark, 2);
}

int CoreFile::puts(const wchar_t* format, ...)
{
    wchar_t line[kLine + 1];
    va_list ap;
    va_start(ap, format);
    int n = FormatStrV(line, kLine, format, ap);
    va_end(ap);
    // An empty or failed format writes nothing and still reports success; the line is written as
    // wide characters, two bytes each, with no marker.
    if (n <= 0)
        return 1;
    n = FixLineEnd(line, n);
    return WriteBin(line, (DWORD)n * sizeof(wchar_t));
}

int CoreFile::puts(const char* format, ...)
{
    char line[kLine + 1];
    line[0] = 0;
    va_list ap;
    va_start(ap, format);
    // 8-bit lines: strsafe's narrow form goes to msvcrt and cuts with a terminator, like FormatStrV.
    HRESULT hr = format ? StringCchVPrintfA(line, kLine, format, ap) : E_INVALIDARG;
    va_end(ap);
    // A truncated result still gets written as its terminated prefix; other failures, including a
    // null format, return 1 without writing.
    if (FAILED(hr) && hr != STRSAFE_E_INSUFFICIENT_BUFFER)
        return 1;
    int n = (int)strlen(line);
    if (n == 0)
        return 1;
    n = FixLineEnd(line, n);
    return WriteBin(line, (DWORD)n);
}

int CoreFile::GetInfo(const wchar_t* path, WIN32_FIND_DATAW* fd)
{
    // With wildcards in path, only the first match's data comes back.
    HANDLE h = FindFirstFileW(path, fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(h);
    return 1;
}

DWORD CoreFile::GetSize(const wchar_t* path, DWORD* high)
{
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &d)) {
        if (high)
            *high = 0;
        return 0;
    }
    if (high)
        *high = d.nFileSizeHigh;
    return d.nFileSizeLow;
}

// A failed lookup gives 0 for both parts, so a missing file reads as size 0.
ULONGLONG CoreFile::GetSize64(const wchar_t* path)
{
    DWORD high = 0;
    DWORD low = GetSize(path, &high);
    return ((ULONGLONG)high << 32) | low;
}

int CoreFile::GetTime(const wchar_t* path, FILETIME* c, FILETIME* a, FILETIME* w)
{
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &d))
        return 0;
    if (c)
        *c = d.ftCreationTime;
    if (a)
        *a = d.ftLastAccessTime;
    if (w)
        *w = d.ftLastWriteTime;
    return 1;
}

// OPEN_ALWAYS creates a missing file empty before its times are set.
int CoreFile::SetTime(const wchar_t* path, const FILETIME* c, const FILETIME* a, const FILETIME* w)
{
    CoreFile f;
    if (!f.Open(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL))
        return 0;
    return f.SetTime(c, a, w);
}

DWORD CoreFile::GetAttrib(const wchar_t* path) { return GetFileAttributesW(path); }

// Any failure other than ERROR_FILE_NOT_FOUND, such as access denied or ERROR_PATH_NOT_FOUND,
// returns 1, so the result means the path is not known to be absent.
int CoreFile::CanFind(const wchar_t* path)
{
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
        return 1;
    return GetLastError() != ERROR_FILE_NOT_FOUND;
}

int CoreFile::Delete(const wchar_t* path, int notify)
{
    if (!DeleteFileW(path))
        return 0;
    if (notify)
        SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW | SHCNF_FLUSH, path, nullptr);
    return 1;
}

int CoreFile::ReadFile(const wchar_t* path, void* buffer, DWORD count)
{
    CoreFile f(path, 0);
    return f.IsReady() && f.ReadBin(buffer, count);
}

int CoreFile::WriteFile(const wchar_t* path, const void* buffer, DWORD count)
{
    CoreFile f(path, 1);
    // Open for writing keeps an existing file, so SetEndOfFile cuts off whatever longer old
    // contents remain after the new bytes.
    return f.IsReady() && f.WriteBin(buffer, count) && f.SetEndOfFile();
}

// saved is read before any change; when the file cannot be found nothing is set and the destructor
// restores nothing.
CoreFileAttrib::CoreFileAttrib(const wchar_t* p, DWORD attributes) : path(p), saved(GetFileAttributesW(p))
{
    if (saved != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(path, attributes);
}

CoreFileAttrib::~CoreFileAttrib()
{
    if (saved != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(path, saved);
}

ULONGLONG FileSize(const wchar_t* path) { return CoreFile::GetSize64(path); }

int IsFileExists(const wchar_t* path)
{
    DWORD a = GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Swaps the bytes of each pair, turning UTF-16 from one byte order into the other; an odd last
// byte stays where it is.
void ReverseUnicodeBytes(void* buffer, DWORD byteCount)
{
    BYTE* b = (BYTE*)buffer;
    for (DWORD i = 0; i + 1 < byteCount; i += 2) {
        BYTE t = b[i];
        b[i] = b[i + 1];
        b[i + 1] = t;
    }
}
