/*
 * Gives the net tests a port nothing listens on and a way to swap the machine's registered
 * openers. ClosedPort binds a loopback socket to a port the system picks and closes it again.
 * BrowserStandIn takes a machine-wide mutex, points a shell open command under HKEY_LOCAL_MACHINE
 * at the handler program, and undoes that in its destructor before releasing the mutex; Lines and
 * WaitForLines read back the log file named in ZT_HANDLER_LOG. NoHtmlAssociation removes the .html
 * class key and puts its default value back afterwards.
 */
#include <winsock2.h>
#include "nettest.h"

namespace zt {
namespace {

const wchar_t kClasses[] = L"Software\\Classes\\";

bool GetDefault(const std::wstring& sub, std::wstring* value)
{
    wchar_t buf[2048];
    // bytes is a size in bytes, and RRF_RT_REG_SZ accepts only string values, so a missing key or
    // another type gives false.
    DWORD bytes = sizeof(buf), type = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, sub.c_str(), nullptr, RRF_RT_REG_SZ, &type, buf, &bytes) != ERROR_SUCCESS)
        return false;
    *value = buf;
    return true;
}

void SetDefault(const std::wstring& sub, const std::wstring& value)
{
    HKEY k;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, sub.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) == 0) {
        // The size counts bytes including the terminating null: (length + 1) * 2 for UTF-16.
        RegSetValueExW(k, nullptr, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)((value.size() + 1) * 2));
        RegCloseKey(k);
    }
}

} // namespace

unsigned short ClosedPort()
{
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is zero from the initializer, so bind takes a free port; once the socket is closed,
    // nothing listens there.
    bind(s, (sockaddr*)&a, sizeof(a));
    int len = sizeof(a);
    getsockname(s, (sockaddr*)&a, &len);
    closesocket(s);
    return ntohs(a.sin_port);
}

std::wstring BrowserStandIn::HandlerPath()
{
    return ExeFolder() + L"\\zt_httphandler.exe";
}

BrowserStandIn::BrowserStandIn(Kind kind, const std::wstring& command)
{
    lock = CreateMutexW(nullptr, FALSE, L"Global\\zt_browser_standin");
    // Serializes test processes on the shared registration, waiting up to 60 s for another holder.
    WaitForSingleObject(lock, 60000);
    log = dir.File(L"handler.log");
    SetEnvironmentVariableW(L"ZT_HANDLER_LOG", log.c_str());
    std::wstring cmd = command.empty() ? L"\"" + HandlerPath() + L"\" \"%1\"" : command;
    if (kind == WebAddresses) {
        key = std::wstring(kClasses) + L"http\\shell\\open\\command";
    } else {
        // ".html" names a class of our own whose "open" runs the stand-in.
        std::wstring ext = std::wstring(kClasses) + L".html";
        std::wstring old;
        // The .html default is saved before it is pointed at the own class; createdKey makes the
        // destructor delete that class again.
        hadValue = GetDefault(ext, &old);
        savedValue = old;
        SetDefault(ext, L"ZeltestHtml");
        key = std::wstring(kClasses) + L"ZeltestHtml\\shell\\open\\command";
        createdKey = true;
        SetDefault(key, cmd);
        return;
    }
    hadValue = GetDefault(key, &savedValue);
    SetDefault(key, cmd);
}

BrowserStandIn::~BrowserStandIn()
{
    if (createdKey) {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(kClasses) + L"ZeltestHtml").c_str());
        std::wstring ext = std::wstring(kClasses) + L".html";
        if (hadValue)
            SetDefault(ext, savedValue);
        else
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, ext.c_str()), RegDeleteKeyW(HKEY_LOCAL_MACHINE, ext.c_str());
    } else if (hadValue) {
        SetDefault(key, savedValue);
    } else {
        // With no earlier value the default value is deleted rather than set empty.
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr);
    }
    SetEnvironmentVariableW(L"ZT_HANDLER_LOG", nullptr);
    // The mutex goes last, so the next holder finds the registration restored.
    ReleaseMutex(lock);
    CloseHandle(lock);
}

std::vector<std::string> BrowserStandIn::Lines() const
{
    std::vector<std::string> out;
    std::string text = ReadFileBytes(log);
    size_t pos = 0, eol;
    // Only lines ending in '\n' are returned; a line still being written is left out.
    while ((eol = text.find('\n', pos)) != std::string::npos) {
        out.push_back(text.substr(pos, eol - pos));
        pos = eol + 1;
    }
    return out;
}

bool BrowserStandIn::WaitForLines(size_t count) const
{
    for (int i = 0; i < 500; ++i) {
        if (Lines().size() >= count)
            return true;
        Sleep(20);
    }
    return false;
}

NoHtmlAssociation::NoHtmlAssociation()
{
    std::wstring ext = std::wstring(kClasses) + L".html";
    had = GetDefault(ext, &saved);
    // Only the default value is saved, so only that comes back in the destructor.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, ext.c_str());
}

NoHtmlAssociation::~NoHtmlAssociation()
{
    if (had)
        SetDefault(std::wstring(kClasses) + L".html", saved);
}

} // namespace zt
