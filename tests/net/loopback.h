// The loopback HTTP server of the net tests (testing/httpserver/server.py), run for the test
// program's lifetime, and a plain socket client that tells it how to answer.
#pragma once
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

namespace zt {

struct SeenRequest {
    std::string method, path, query, body;
    std::vector<std::pair<std::string, std::string>> headers;
    // The value of a header (name without regard to case); empty when missing.
    std::string Header(const char* name) const;
    bool HasHeader(const char* name) const;
};

class LoopbackServer {
public:
    // Starts the server on 127.0.0.1 and a free port; false (with a reason) when it did not come up.
    bool Start(std::string* why);
    // Asks it to quit and waits a moment for it.
    void Stop();
    ~LoopbackServer() { Stop(); }

    unsigned short Port() const { return port; }
    // "127.0.0.1:PORT", as the library's server argument takes it.
    std::wstring Server() const;
    std::wstring Url(const std::wstring& path) const;

    // One control request; the answer's body, or "<failed>".
    std::string Control(const char* method, const std::string& target, const std::string& body = std::string());
    // Sets how requests for path are answered; params as the server's /_ctl/route takes them.
    bool Route(const std::string& path, const std::string& params, const std::string& body = std::string());
    std::vector<SeenRequest> Requests();
    void Reset();
    // Waits up to seconds for a stalled answer's client to close its connection.
    bool SawClientClose(double seconds);

private:
    unsigned short port = 0;
};

// The server for the running test program, started on first use.
LoopbackServer& Loopback();

} // namespace zt
