// Whole-file text reading and writing in the four text formats.
#pragma once
#include "foundation/api.h"

enum OvFileTextFmt {
    TextFmtAnsi = 0,        // system ANSI code page, no mark
    TextFmtUnicode = 1,     // FF FE, UTF-16 little-endian
    TextFmtUnicodeBE = 2,   // FE FF, UTF-16 big-endian
    TextFmtUtf8 = 3,        // EF BB BF, UTF-8
};

class ZELVN_API OvFile {
public:
    // The whole file as terminated text (format recognised by its mark), or null; FreeText frees it.
    static wchar_t* ReadText(const wchar_t* path);
    static void FreeText(wchar_t* text);
    // Replaces the file's content by the text in the format; non-zero on success.
    static int WriteText(const wchar_t* path, const wchar_t* text, int format);
};
