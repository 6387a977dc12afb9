// zelvtool: a small command-line tour of the library.
#include "zelvtool.h"
#include <stdio.h>
#include <wchar.h>

namespace zelvtool {

// The head of the command list. Each static Command object's constructor adds itself to the list,
// in order of name.
static Command* g_commands = nullptr;

Command::Command(const wchar_t* n, const wchar_t* u, CommandFn f) : name(n), usage(u), fn(f), next(nullptr)
{
    // This is an insertion by name: the walk stops at the first name not below the new one, so a
    // duplicate name goes in ahead of the one already there.
    Command** p = &g_commands;   // keep them sorted by name for the usage text
    while (*p && wcscmp((*p)->name, n) < 0)
        p = &(*p)->next;
    next = *p;
    *p = this;
}

static void Write(FILE* f, const wchar_t* fmt, va_list ap)
{
    wchar_t buf[8192];
    FormatStrV(buf, 8192, fmt, ap);
    // Each UTF-16 unit becomes at most 3 UTF-8 bytes, hence 8192*3. The buffer is static and
    // shared by every call.
    static char narrow[8192 * 3];
    int n = WideCharToMultiByte(CP_UTF8, 0, buf, -1, narrow, sizeof(narrow), nullptr, nullptr);
    if (n > 0)
        fwrite(narrow, 1, n - 1, f);
}

void Out(const wchar_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Write(stdout, fmt, ap);
    va_end(ap);
}

void Err(const wchar_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Write(stderr, fmt, ap);
    va_end(ap);
}

} // namespace zelvtool

using namespace zelvtool;

static int Version(int, wchar_t**)
{
    ProductInfo* p = GetMyProductInfo();
    wchar_t title[256];
    p->MakeTitleLong(title, 256);
    Out(L"%s %s\n", p->GetName(), p->GetVersionStrRev(0));
    Out(L"title: %s\nedition: %s\nfor: %s\nproduct id: %d\nsettings key: %s\n", title, p->GetEditionShort(),
        p->GetForOS(), p->GetID(), p->GetAppRootKey());
    return 0;
}
ZELVTOOL_COMMAND(cmdVersion, L"version", L"version                 the product's name, version and settings key", Version);

static int Usage()
{
    Out(L"usage: zelvtool COMMAND [ARGS]\n");
    for (Command* c = g_commands; c; c = c->next)
        Out(L"  %s\n", c->usage);
    return 2;
}

// The AppInstance is set up before any command runs. Each command gets argv shifted by one, so its
// argv[0] is its own name.
int wmain(int argc, wchar_t** argv)
{
    AppInstance app(GetModuleHandleW(nullptr), nullptr);
    if (argc < 2)
        return Usage();
    for (Command* c = g_commands; c; c = c->next)
        if (!wcscmp(argv[1], c->name))
            return c->fn(argc - 1, argv + 1);
    Err(L"zelvtool: unknown command \"%s\"\n", argv[1]);
    return Usage();
}
