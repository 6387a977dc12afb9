// zelvtool walk: the files of a tree that a filter keeps, with their sizes.
#include "zelvtool.h"

using namespace zelvtool;

namespace {

// The state ListOne shares with Walk through the callback's context pointer. rootLen is the length
// of the FOLDER argument, so ListOne can cut the root off each folder it reports.
struct WalkState {
    Filter* filter;
    size_t rootLen;
    ULONGLONG files;
    ULONGLONG bytes;
};

int ListOne(const wchar_t* folder, WIN32_FIND_DATAW* fd, void* context)
{
    WalkState* s = (WalkState*)context;
    if (!s->filter->Match(fd->cFileName))
        return 1;
    // The file size is assembled from its two 32-bit halves.
    ULONGLONG size = ((ULONGLONG)fd->nFileSizeHigh << 32) | fd->nFileSizeLow;
    // Skipping rootLen characters and any separators leaves the folder relative to the root: root
    // "C:\a" with folder "C:\a\b" gives "b". Files directly under the root give an empty text and
    // are printed without a separator.
    const wchar_t* rel = folder + s->rootLen;
    while (*rel == L'\\' || *rel == L'/')
        ++rel;
    // Reparse points are marked in the listing.
    const bool link = (fd->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    Out(L"%12I64u  %s%s%s%s\n", size, rel, *rel ? L"\\" : L"", fd->cFileName, link ? L"  (link)" : L"");
    s->files++;
    s->bytes += size;
    return 1;
}

int Walk(int argc, wchar_t** argv)
{
    if (argc < 2 || argc > 4) {
        Err(L"usage: zelvtool walk FOLDER [INCLUDE [EXCLUDE]]\n"
            L"  lists the files below FOLDER whose names the masks keep (\"*\" is the only wildcard,\n"
            L"  lists separated by \";\"), with their sizes; links are listed, never followed\n");
        return 2;
    }
    const wchar_t* folder = argv[1];
    DWORD attr = GetFileAttributesW(folder);
    if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY)) {
        Err(L"zelvtool walk: %s is not a folder\n", folder);
        return 1;
    }
    // The include and exclude masks are lists separated by ";", and a mask that is not given is
    // passed as nullptr.
    Filter filter(argc > 2 ? argv[2] : nullptr, argc > 3 ? argv[3] : nullptr, L";");
    WalkState s = {&filter, wcslen(folder), 0, 0};
    if (!ForEachFileObject(FEO_RECURSE | FEO_FILES_ONLY | FEO_CALLBACK_PRE, folder, nullptr, ListOne, &s)) {
        Err(L"zelvtool walk: the walk failed (error %lu)\n", GetLastError());
        return 1;
    }
    Out(L"%I64u files, %I64u bytes\n", s.files, s.bytes);
    return 0;
}

} // namespace

ZELVTOOL_COMMAND(cmdWalk, L"walk", L"walk FOLDER [INC [EXC]] the files a filter keeps, with their sizes", Walk);
