// Subcommands of zelvtool register themselves; each lives in a file of its own.
#pragma once
#include "zelvn64.h"

namespace zelvtool {

using CommandFn = int (*)(int argc, wchar_t** argv);   // argv[0] is the subcommand's name

struct Command {
    const wchar_t* name;
    const wchar_t* usage;
    CommandFn fn;
    Command* next;
    Command(const wchar_t* name, const wchar_t* usage, CommandFn fn);
};

// Writes UTF-8 to standard output / standard error, formatted with the library's formatter.
void Out(const wchar_t* fmt, ...);
void Err(const wchar_t* fmt, ...);

} // namespace zelvtool

#define ZELVTOOL_COMMAND(var, name, usage, fn) static zelvtool::Command var(name, usage, fn)
