#include "files/ovfile.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

wchar_t* OvFile::ReadText(const wchar_t* path)
{
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size) || size.QuadPart == 0 || size.QuadPart > 0x3FFFFFF0) {
        if (size.QuadPart == 0)
            SetLastError(ERROR_EMPTY);
        CloseHandle(h);
        return nullptr;
    }
    DWORD n = (DWORD)size.QuadPart, got = 0;
    unsigned char* raw = (unsigned char*)malloc(n + 2);
    if (!raw || !ReadFile(h, raw, n, &got, nullptr) || got != n) {
        free(raw);
        CloseHandle(h);
        return nullptr;
    }
    CloseHandle(h);
    raw[n] = raw[n + 1] = 0;
    wchar_t* out = nullptr;
    if (n >= 2 && ((raw[0] == 0xFF && raw[1] == 0xFE) || (raw[0] == 0xFE && raw[1] == 0xFF))) {
        if (raw[0] == 0xFE)
            for (DWORD i = 0; i + 1 < n; i += 2) {
                unsigned char t = raw[i];
                raw[i] = raw[i + 1];
                raw[i + 1] = t;
            }
        DWORD chars = n / 2 - 1;
        out = (wchar_t*)malloc((chars + 1) * sizeof(wchar_t));
        if (out) {
            memcpy(out, raw + 2, chars * sizeof(wchar_t));
            out[chars] = 0;
        }
    } else {
        UINT cp = CP_ACP;
        DWORD skip = 0;
        if (n >= 3 && raw[0] == 0xEF && raw[1] == 0xBB && raw[2] == 0xBF) {
            cp = CP_UTF8;
            skip = 3;
        }
        int chars = n > skip ? MultiByteToWideChar(cp, 0, (char*)raw + skip, n - skip, nullptr, 0) : 0;
        out = (wchar_t*)malloc((chars + 1) * sizeof(wchar_t));
        if (out) {
            if (chars)
                MultiByteToWideChar(cp, 0, (char*)raw + skip, n - skip, out, chars);
            out[chars] = 0;
        }
    }
    free(raw);
    return out;
}

void OvFile::FreeText(wchar_t* text) { free(text); }

int OvFile::WriteText(const wchar_t* path, const wchar_t* text, int format)
{
    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    size_t len = text ? wcslen(text) : 0;
    unsigned char* bytes = nullptr;
    size_t nb = 0;
    if (format == TextFmtUnicode || format == TextFmtUnicodeBE) {
        nb = 2 + len * 2;
        bytes = (unsigned char*)malloc(nb);
        if (bytes) {
            bytes[0] = 0xFF;
            bytes[1] = 0xFE;
            memcpy(bytes + 2, text, len * 2);
            if (format == TextFmtUnicodeBE)
                for (size_t i = 0; i < nb; i += 2) {
                    unsigned char t = bytes[i];
                    bytes[i] = bytes[i + 1];
                    bytes[i + 1] = t;
                }
        }
    } else if (format == TextFmtAnsi || format == TextFmtUtf8) {
        UINT cp = format == TextFmtUtf8 ? CP_UTF8 : CP_ACP;
        size_t skip = format == TextFmtUtf8 ? 3 : 0;
        int n = len ? WideCharToMultiByte(cp, 0, text, (int)len, nullptr, 0, nullptr, nullptr) : 0;
        nb = skip + n;
        bytes = (unsigned char*)malloc(nb + 1);
        if (bytes) {
            if (skip) {
                bytes[0] = 0xEF;
                bytes[1] = 0xBB;
                bytes[2] = 0xBF;
            }
            if (n)
                WideCharToMultiByte(cp, 0, text, (int)len, (char*)bytes + skip, n, nullptr, nullptr);
        }
    }
    DWORD put = 0;
    SetLastError(0);
    int ok = (!nb || (bytes && WriteFile(h, bytes, (DWORD)nb, &put, nullptr) && put == nb)) && SetEndOfFile(h);
    if (!ok && GetLastError() == 0)
        SetLastError(ERROR_WRITE_FAULT);
    free(bytes);
    CloseHandle(h);
    return ok;
}
