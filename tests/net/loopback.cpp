/*
 * Runs the python3 HTTP server script as a separate Unix process and drives it over plain Winsock.
 * Start launches it through start.exe with the Unix path of a port file, then polls that file
 * until the server writes the port it listens on. Every other call goes through Control, which
 * sends one HTTP/1.0 request to the server's /_ctl/ targets and returns the reply's body; Route,
 * Reset and SawClientClose wrap it, and Requests parses its line-based record into SeenRequest
 * values. The port is the only state: zero means not started, and Control then fails at once.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include "loopback.h"
#include "testutil.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace zt {
namespace {

// Maps a Windows path through kernel32's wine_get_unix_file_name export, found at run time; empty
// when the export or the mapping is missing. The returned name is freed on the process heap.
std::string UnixPath(const std::wstring& winPath)
{
    typedef char*(CDECL * ToUnix)(const wchar_t*);
    ToUnix fn = (ToUnix)(void*)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    if (!fn)
        return std::string();
    char* p = fn(winPath.c_str());
    if (!p)
        return std::string();
    std::string s = p;
    HeapFree(GetProcessHeap(), 0, p);
    return s;
}

bool EnsureWinsock()
{
    static bool ok = [] {
        WSADATA d;
        return WSAStartup(MAKEWORD(2, 2), &d) == 0;
    }();
    return ok;
}

std::string Unhex(const std::string& hex)
{
    std::string out;
    // Reads two hex digits per byte: "0aff" gives 0x0a and 0xff; an odd last digit is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += (char)strtol(hex.substr(i, 2).c_str(), nullptr, 16);
    return out;
}

} // namespace

std::string SeenRequest::Header(const char* name) const
{
    for (auto& h : headers)
        if (!_stricmp(h.first.c_str(), name))
            return h.second;
    return std::string();
}

bool SeenRequest::HasHeader(const char* name) const
{
    for (auto& h : headers)
        if (!_stricmp(h.first.c_str(), name))
            return true;
    return false;
}

bool LoopbackServer::Start(std::string* why)
{
    if (port)
        return true;
    static TempDir dir(L"loopback");
    std::wstring portFile = dir.File(L"port");
    // Removing the old port file keeps the poll below from reading a port left by an earlier run.
    DeleteFileW(portFile.c_str());
    std::string unixPort = UnixPath(portFile);
    if (unixPort.empty()) {
        *why = "no Unix name for the port file";
        return false;
    }
    // A Unix program started through start.exe: it closes the streams it inherits itself.
    std::wstring cmd = L"C:\\windows\\system32\\start.exe /unix /usr/bin/python3 " + Widen(ZT_HTTP_SERVER_PY) +
                       L" " + Widen(unixPort) + L" 60";
    int rc = Run(cmd, 15000);
    if (rc != 0) {
        *why = "start.exe returned " + std::to_string(rc);
        return false;
    }
    for (int i = 0; i < 300; ++i) {
        std::string text = ReadFileBytes(portFile);
        if (!text.empty()) {
            port = (unsigned short)atoi(text.c_str());
            return port != 0;
        }
        Sleep(20);
    }
    *why = "the server wrote no port within 6 s";
    return false;
}

void LoopbackServer::Stop()
{
    // Only a started server is asked to quit; port is cleared either way, so a later Start
    // launches a new one.
    if (port)
        Control("GET", "/_ctl/quit");
    port = 0;
}

std::wstring LoopbackServer::Server() const
{
    return L"127.0.0.1:" + std::to_wstring(port);
}

std::wstring LoopbackServer::Url(const std::wstring& path) const
{
    return L"http://" + Server() + path;
}

std::string LoopbackServer::Control(const char* method, const std::string& target, const std::string& body)
{
    if (!port || !EnsureWinsock())
        return "<failed>";
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return "<failed>";
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    DWORD timeout = 15000;
    // Each recv waits at most 15 s, so a silent server cannot hang a test.
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof(timeout));
    std::string reply;
    if (connect(s, (sockaddr*)&a, sizeof(a)) == 0) {
        // HTTP/1.0 lets the server close the connection after its reply, which is what ends the
        // recv loop below.
        std::string req = std::string(method) + " " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n" + body;
        send(s, req.data(), (int)req.size(), 0);
        char buf[65536];
        int n;
        while ((n = recv(s, buf, sizeof(buf), 0)) > 0)
            reply.append(buf, n);
    }
    closesocket(s);
    // The body starts after the first blank line; the status is not checked, and a failed connect
    // leaves reply empty, which gives "<failed>".
    size_t at = reply.find("\r\n\r\n");
    return at == std::string::npos ? "<failed>" : reply.substr(at + 4);
}

bool LoopbackServer::Route(const std::string& path, const std::string& params, const std::string& body)
{
    // path and params are appended as they are, so callers pass them already encoded.
    std::string target = "/_ctl/route?path=" + path + (params.empty() ? "" : "&" + params);
    return Control("POST", target, body) == "ok";
}

std::vector<SeenRequest> LoopbackServer::Requests()
{
    std::vector<SeenRequest> out;
    std::string text = Control("GET", "/_ctl/requests");
    size_t pos = 0;
    SeenRequest cur;
    bool open = false;
    // Each request is a run of "KEY value" lines closed by a blank line; only runs followed by a
    // blank line are added.
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (line.empty()) {
            if (open)
                out.push_back(cur);
            cur = SeenRequest();
            open = false;
            continue;
        }
        open = true;
        size_t sp = line.find(' ');
        std::string key = line.substr(0, sp), value = sp == std::string::npos ? "" : line.substr(sp + 1);
        if (key == "METHOD")
            cur.method = value;
        else if (key == "PATH")
            cur.path = value;
        else if (key == "QUERY")
            cur.query = value;
        else if (key == "BODY")
            cur.body = Unhex(value);
        else if (key == "HEADER") {
            size_t colon = value.find(": ");
            // Expects "Name: value"; without ": " the whole text becomes the name with an empty
            // value.
            cur.headers.emplace_back(value.substr(0, colon), colon == std::string::npos ? "" : value.substr(colon + 2));
        }
    }
    return out;
}

void LoopbackServer::Reset()
{
    Control("GET", "/_ctl/reset");
}

bool LoopbackServer::SawClientClose(double seconds)
{
    // std::to_string(5.0) gives "5.000000"; the server answers "1" when it saw the close in time.
    return Control("GET", "/_ctl/closed?wait=" + std::to_string(seconds)) == "1";
}

LoopbackServer& Loopback()
{
    static LoopbackServer server;
    return server;
}

} // namespace zt
