// Stand-in web browser for the tests: registered as the handler of web addresses (or of ".html"),
// it appends its whole command line, as UTF-8, to the file named by ZT_HANDLER_LOG and ends.
#include <windows.h>

int wmain()
{
    wchar_t log[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"ZT_HANDLER_LOG", log, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return 2;
    const wchar_t* line = GetCommandLineW();
    int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    char* text = (char*)HeapAlloc(GetProcessHeap(), 0, bytes + 1);
    if (!text)
        return 3;
    WideCharToMultiByte(CP_UTF8, 0, line, -1, text, bytes, nullptr, nullptr);
    text[bytes - 1] = '\n';
    HANDLE h = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 4;
    DWORD written = 0;
    WriteFile(h, text, (DWORD)bytes, &written, nullptr);
    CloseHandle(h);
    return 0;
}
