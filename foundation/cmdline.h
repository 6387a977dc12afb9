// Command lines: program and arguments, switches, and a small parser with overridable handlers.
#pragma once
#include "foundation/api.h"

// program: the first item (quotes removed); args (optional): the rest, from the next argument on.
// Both hold size characters; 0 when the line has no program.
ZELVN_API int ParseCmdLn(const wchar_t* line, wchar_t* program, wchar_t* args = nullptr, unsigned size = MAX_PATH);
ZELVN_API int GetCmdLnPath(const wchar_t* line, wchar_t* out, unsigned size = MAX_PATH);
// What follows the first item, or null; copied into rest (size characters) when given.
ZELVN_API const wchar_t* GetCmdLnArg(const wchar_t* line, wchar_t* rest = nullptr, unsigned size = MAX_PATH);
ZELVN_API int IsCmdLineOption(const wchar_t* arg, const wchar_t* name);
ZELVN_API int IsCmdLineSwitchPrefix(const wchar_t* arg, const wchar_t* name);
ZELVN_API int GetCmdLineSwitchData(const wchar_t* arg, wchar_t* out, unsigned size = MAX_PATH);

class ZELVN_API OvCmdLine {
public:
    OvCmdLine(const wchar_t* line = nullptr, wchar_t separator = L' ');
    virtual ~OvCmdLine();

    void Init(const wchar_t* line, wchar_t separator = L' ');
    // 1 when every item was accepted by the handlers.
    int Parse();
    // arg "/name:value" against name: 1 and value (size characters) on a match.
    int IsOption(const wchar_t* arg, const wchar_t* name, wchar_t* value = nullptr, unsigned size = MAX_PATH);
    int GetErrorParamNum() const;
    const wchar_t* GetErrorParamOrOption() const;

    virtual int ParseParam(int index, const wchar_t* text);
    virtual int ParseOption(const wchar_t* text);

protected:
    int paramCount;
    const wchar_t* cmdLine;
    wchar_t separator;
    int errorNum;
    wchar_t errorText[MAX_PATH];
};
