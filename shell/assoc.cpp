/*
 * Finds the program registered under the registry's classes root to open files of an extension,
 * and extracts an icon for a file. GetAssociatedApp reads the extension key's default value as a
 * class name, then that class's shell\open\command, and cuts the program path out of the command.
 * GetAssociatedIcon takes the file's own first icon, or falls back on that program's icons.
 */
#include "shell/assoc.h"
#include "settings/regkey.h"
#include "foundation/paths.h"
#include "foundation/format.h"
#include <shellapi.h>
#include <string.h>

int GetAssociatedApp(const wchar_t* extension, wchar_t* program)
{
    // Cleared first so that every failure leaves an empty string; program must hold MAX_PATH
    // characters.
    if (program)
        program[0] = 0;
    if (!extension || !*extension)
        return 0;
    wchar_t cls[MAX_PATH] = L"";
    {
        RegKey ext(RegKey::sz_CLASSES, extension, 0);
        if (!ext.IsReady() || !ext.GetStr(nullptr, cls, MAX_PATH) || !cls[0])
            return 0;
    }
    wchar_t sub[MAX_PATH + 32];
    if (FormatStr(sub, MAX_PATH + 32, L"%s\\shell\\open\\command", cls) < 0)
        return 0;
    RegKey cmdKey(RegKey::sz_CLASSES, sub, 0);
    wchar_t cmd[1024] = L"";
    if (!cmdKey.IsReady() || !cmdKey.GetStr(nullptr, cmd, 1024) || !cmd[0])
        return 0;
    // With no buffer, only the existence of a non-empty command is reported.
    if (!program)
        return 1;
    const wchar_t* start = cmd;
    const wchar_t* end;
    // "\"C:\\Apps\\ed.exe\" \"%1\"" gives C:\Apps\ed.exe, and "ed.exe %1" gives ed.exe; an
    // unclosed quote takes the rest of the text.
    if (*start == L'"') {
        ++start;
        end = wcschr(start, L'"');
    } else {
        end = wcschr(start, L' ');
    }
    size_t n = end ? (size_t)(end - start) : wcslen(start);
    if (n >= MAX_PATH)
        return 0;
    memcpy(program, start, n * sizeof(wchar_t));
    program[n] = 0;
    // The path stays in program even when the file is not there and 0 is returned.
    return IsFileOrFolderExists(program);
}

int GetAssociatedIcon(const wchar_t* file, wchar_t* iconFile, int* iconIndex, HICON* icon)
{
    if (iconFile)
        iconFile[0] = 0;
    if (iconIndex)
        *iconIndex = 0;
    if (icon)
        *icon = nullptr;
    if (!file || !*file)
        return 0;
    HICON found = nullptr;
    if (ExtractIconExW(file, 0, nullptr, &found, 1) && found) {
        if (iconFile && wcslen(file) < MAX_PATH)
            wcscpy(iconFile, file);
        // The caller owns the icon only when it asks for it; otherwise it is destroyed here.
        if (icon)
            *icon = found;
        else
            DestroyIcon(found);
        return 1;
    }
    const wchar_t* name = LocateFileName(file);
    // The extension runs from the last dot of the name part, dot included, which is the form
    // GetAssociatedApp looks up.
    const wchar_t* dot = name ? wcsrchr(name, L'.') : nullptr;
    wchar_t program[MAX_PATH];
    if (!dot || !GetAssociatedApp(dot, program))
        return 0;
    if (iconFile)
        wcscpy(iconFile, program);
    // Icon index 1 of the program is tried first, then index 0; iconIndex reports the one found.
    int index = 1;
    if (!ExtractIconExW(program, 1, nullptr, &found, 1) || !found) {
        index = 0;
        found = nullptr;
        if (!ExtractIconExW(program, 0, nullptr, &found, 1) || !found)
            return 0;
    }
    if (iconIndex)
        *iconIndex = index;
    if (icon)
        *icon = found;
    else
        DestroyIcon(found);
    return 1;
}
