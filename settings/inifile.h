// Ini files read through callbacks and written through the counting cursor. The files are
// UTF-16 little-endian without byte-order mark.
#pragma once
#include "foundation/api.h"
#include "settings/iniparser.h"

class ZELVN_API IniFile {
public:
    enum CallBackFlag { cbBegin = 0, cbComment = 1, cbVariable = 2, cbEnd = 3 };
    // Section names, names, values and comments are cut to this many characters with the terminator.
    static const unsigned ItemChars = 256;

    IniFile();
    virtual ~IniFile();
    // Writes the whole text through the counting cursor (null: only counts); the characters.
    virtual unsigned MakeData(wchar_t* buf);
    // What the reader finds; zero stops the reading.
    virtual int CallBack(CallBackFlag flag, const wchar_t* section, const wchar_t* name, const wchar_t* value);

    const wchar_t* GetPath() const;
    void SetPath(const wchar_t* path);

    // name in the boot folder of the system ("BootDir"), when the file exists: the object's path
    // or out becomes a new copy. The joined name may hold at most 19 characters.
    int FindBootFile(const wchar_t* name);
    static int FindBootFile(const wchar_t* name, wchar_t*& out);

    int ReadData();
    int ReadAll(const wchar_t* text, unsigned length);
    int WriteData();
    void WriteSec(wchar_t*& cursor, const wchar_t* section, unsigned& count);
    void WriteVar(wchar_t*& cursor, const wchar_t* name, const wchar_t* value, unsigned& count);

    int GetSec(wchar_t* out);
    int GetVar(wchar_t* out);
    int GetVal(wchar_t* out);
    int GetComment(wchar_t* out);
    void DeleteParser();

    wchar_t* path;
    Parser* parser;

private:
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    void CopyToLineEnd(wchar_t* out);
};
