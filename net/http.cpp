/*
 * Runs one synchronous HTTP or HTTPS request through WinINet and reads its answer. Open and
 * OpenURL reduce their input to host, port, scheme and object; OpenParts then creates session,
 * connection and request in local InetHandles, sends, follows at most kMaxRedirects redirects
 * itself, and only on success moves the three handles into the members. Read, GetStatus and
 * GetContentLength all use the stored request and fail while it is null. SendHttp drives a stream
 * from Open to Close, gathers the body in a growing byte buffer and turns it into wide text by its
 * byte-order mark.
 */
#include "net/http.h"
#include "net/inethandle.h"
#include <string>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// "host:port" names another port than the default; an address with more than one colon is
// an IPv6 literal and names none.
bool SplitServer(const wchar_t* server, wchar_t* host, unsigned hostSize, unsigned short* port)
{
    // The first and last colon must coincide, so "::1" has no port. Example: "host:8080" gives
    // host "host" and port 8080, while "h:0" or "h:99999" fail the range check and the whole text
    // becomes the host.
    const wchar_t* colon = wcsrchr(server, L':');
    size_t len = wcslen(server);
    *port = INTERNET_DEFAULT_HTTP_PORT;
    if (colon && wcschr(server, L':') == colon && colon[1]) {
        unsigned long value = 0;
        const wchar_t* p = colon + 1;
        // Stopping once value passes 65535 keeps a long digit run from overflowing value.
        for (; *p >= L'0' && *p <= L'9' && value <= 65535; ++p)
            value = value * 10 + (*p - L'0');
        if (!*p && value >= 1 && value <= 65535) {
            *port = (unsigned short)value;
            len = colon - server;
        }
    }
    // An empty or too long host fails, and Open reports ERROR_INVALID_PARAMETER.
    if (len == 0 || len >= hostSize)
        return false;
    wmemcpy(host, server, len);
    host[len] = 0;
    return true;
}

// Sets a time-out option of the request only when it differs from what it is.
void SetTimeout(HINTERNET h, DWORD option, DWORD ms)
{
    DWORD current = 0, size = sizeof(current);
    // A failed query sets the option anyway.
    if (!InternetQueryOptionW(h, option, &current, &size) || current != ms)
        InternetSetOptionW(h, option, &ms, sizeof(ms));
}

// The body of a POST in the ANSI code page; its length is its byte count, not the character count.
char* ToAnsi(const wchar_t* text, DWORD* bytes)
{
    // Length −1 converts the terminator too, so n counts it and bytes is n − 1.
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return nullptr;
    char* out = (char*)malloc(n);
    if (!out) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    WideCharToMultiByte(CP_ACP, 0, text, -1, out, n, nullptr, nullptr);
    *bytes = (DWORD)(n - 1);
    return out;
}

// Returns a new malloc'ed, terminated wide text. Example: FF FE 41 00 42 00 gives "AB"; after EF
// BB BF the rest is read as UTF-8, else as the ANSI code page.
wchar_t* Decode(const unsigned char* bytes, size_t n)
{
    const wchar_t* wide = nullptr;
    size_t chars = 0;
    UINT codePage = CP_ACP;
    if (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        codePage = CP_UTF8;
        bytes += 3;
        n -= 3;
    } else if (n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        wide = (const wchar_t*)(bytes + 2);
        chars = (n - 2) / 2;   // an odd last byte is half a character and is dropped
    }
    // The first call only measures; the second converts into the buffer sized from it.
    if (!wide)
        chars = n ? (size_t)MultiByteToWideChar(codePage, 0, (const char*)bytes, (int)n, nullptr, 0) : 0;
    wchar_t* text = (wchar_t*)malloc((chars + 1) * sizeof(wchar_t));
    if (!text) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (wide)
        memcpy(text, wide, chars * sizeof(wchar_t));
    else if (chars)
        MultiByteToWideChar(codePage, 0, (const char*)bytes, (int)n, text, (int)chars);
    text[chars] = 0;
    return text;
}

const int kMaxRedirects = 10;

// Only these statuses are followed; any other answer, 304 included, is returned as it is.
bool IsRedirect(DWORD status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The redirect's target as a whole address, resolved against the request's own.
bool NextLocation(HINTERNET request, int secure, const std::wstring& host, unsigned short port,
                  const std::wstring& object, std::wstring* next)
{
    wchar_t location[INTERNET_MAX_URL_LENGTH + 1];
    // HttpQueryInfoW takes the size in bytes; InternetCombineUrlW below takes characters.
    DWORD size = sizeof(location);
    if (!HttpQueryInfoW(request, HTTP_QUERY_LOCATION, location, &size, nullptr) || !location[0])
        return false;
    std::wstring base = std::wstring(secure ? L"https://" : L"http://") + host + L":" + std::to_wstring(port) +
                        (object.empty() || object[0] != L'/' ? L"/" : L"") + object;
    wchar_t combined[INTERNET_MAX_URL_LENGTH + 1];
    DWORD n = INTERNET_MAX_URL_LENGTH + 1;
    if (!InternetCombineUrlW(base.c_str(), location, combined, &n, ICU_NO_ENCODE))
        return false;
    *next = combined;
    return true;
}

// Sends the request: a form in the ANSI code page when postData is given.
BOOL Send(HINTERNET request, const wchar_t* postData)
{
    if (!postData)
        return HttpSendRequestW(request, nullptr, 0, nullptr, 0);
    DWORD bytes = 0;
    char* body = ToAnsi(postData, &bytes);
    if (!body)
        return FALSE;
    static const wchar_t kForm[] = L"Content-Type: application/x-www-form-urlencoded";
    // A header length of −1 means the header text is null-terminated; the error is saved across
    // free.
    BOOL sent = HttpSendRequestW(request, kForm, (DWORD)-1, body, bytes);
    DWORD err = GetLastError();
    free(body);
    SetLastError(err);
    return sent;
}

} // namespace

HttpStream::HttpStream() : session(nullptr), connection(nullptr), request(nullptr) {}

HttpStream::~HttpStream()
{
    Close();
}

void HttpStream::Close()
{
    // Children first: a request outlives neither its connection nor its session.
    InetHandle r(request), c(connection), s(session);
    // Nulled members make Read, GetStatus and GetContentLength fail until the next successful
    // open.
    request = connection = session = nullptr;
}

int HttpStream::Open(const wchar_t* server, const wchar_t* object, const wchar_t* postData,
                     unsigned __int64 timeoutSeconds)
{
    // Closing first means a failed open leaves the stream closed.
    Close();
    wchar_t host[INTERNET_MAX_HOST_NAME_LENGTH + 1];
    unsigned short port;
    if (!server || !SplitServer(server, host, INTERNET_MAX_HOST_NAME_LENGTH + 1, &port)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Open always uses plain HTTP; only OpenURL can choose HTTPS.
    return OpenParts(host, port, 0, object, postData, timeoutSeconds);
}

int HttpStream::OpenURL(const wchar_t* url, unsigned __int64 timeoutSeconds)
{
    Close();
    wchar_t host[INTERNET_MAX_HOST_NAME_LENGTH + 1], path[INTERNET_MAX_PATH_LENGTH + 1],
        extra[INTERNET_MAX_PATH_LENGTH + 1];
    // InternetCrackUrlW copies each part into these buffers, whose lengths are given in
    // characters.
    URL_COMPONENTSW uc = { sizeof(uc) };
    uc.lpszHostName = host;
    uc.dwHostNameLength = INTERNET_MAX_HOST_NAME_LENGTH + 1;
    uc.lpszUrlPath = path;
    uc.dwUrlPathLength = INTERNET_MAX_PATH_LENGTH + 1;
    uc.lpszExtraInfo = extra;
    uc.dwExtraInfoLength = INTERNET_MAX_PATH_LENGTH + 1;
    if (!url || !InternetCrackUrlW(url, 0, 0, &uc))
        return 0;
    if ((uc.nScheme != INTERNET_SCHEME_HTTP && uc.nScheme != INTERNET_SCHEME_HTTPS) || !host[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t pathLen = wcslen(path), extraLen = wcslen(extra);
    // Path, query and terminator must fit. Example: path "/a" and extra "?q=1" give object
    // "/a?q=1"; an empty path becomes "/".
    if (pathLen + extraLen + 2 > INTERNET_MAX_PATH_LENGTH + 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    wchar_t object[INTERNET_MAX_PATH_LENGTH + 2];
    wmemcpy(object, path[0] ? path : L"/", path[0] ? pathLen : 1);
    size_t at = path[0] ? pathLen : 1;
    wmemcpy(object + at, extra, extraLen + 1);
    return OpenParts(host, uc.nPort, uc.nScheme == INTERNET_SCHEME_HTTPS, object, nullptr, timeoutSeconds);
}

int HttpStream::OpenParts(const wchar_t* host, unsigned short port, int secure, const wchar_t* object,
                          const wchar_t* postData, unsigned __int64 timeoutSeconds)
{
    InetHandle s(InternetOpenW(L"Mozilla/4.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!s)
        return 0;
    std::wstring curHost = host, curObject = object ? object : L"";
    // Seconds become milliseconds clamped to 32 bits: 5 gives 5000, anything above 4,294,967 gives
    // 0xFFFFFFFF.
    unsigned __int64 ms = timeoutSeconds > 0xFFFFFFFFull / 1000 ? 0xFFFFFFFFull : timeoutSeconds * 1000;
    // Redirects are followed here, a bounded number of times: WinINet itself follows a loop forever.
    for (int hop = 0;; ++hop) {
        // A new connection each hop, since a redirect can change host, port and scheme.
        InetHandle c(InternetConnectW(s.Get(), curHost.c_str(), port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
        if (!c)
            return 0;
        const wchar_t* accept[] = { L"*/*", nullptr };
        // INTERNET_FLAG_NO_AUTO_REDIRECT lets this loop see the 3xx answers itself.
        DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_RESYNCHRONIZE | INTERNET_FLAG_NO_UI |
                      INTERNET_FLAG_NO_AUTO_REDIRECT;
        if (secure)
            flags |= INTERNET_FLAG_SECURE;
        InetHandle r(HttpOpenRequestW(c.Get(), postData ? L"POST" : L"GET", curObject.c_str(), nullptr, nullptr, accept,
                                      flags, 0));
        if (!r)
            return 0;
        SetTimeout(r.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, (DWORD)ms);
        SetTimeout(r.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, (DWORD)ms);
        if (!Send(r.Get(), postData))
            return 0;
        DWORD status = 0, size = sizeof(status);
        // A failed query leaves status 0, which is no redirect, so that answer is returned.
        HttpQueryInfoW(r.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
        std::wstring next;
        // Hops 0 to 9 may follow a redirect; the answer after the tenth is returned even when it
        // is a redirect.
        if (hop < kMaxRedirects && IsRedirect(status) &&
            NextLocation(r.Get(), secure, curHost, port, curObject, &next)) {
            URL_COMPONENTSW uc = { sizeof(uc) };
            wchar_t h[INTERNET_MAX_HOST_NAME_LENGTH + 1], p[INTERNET_MAX_PATH_LENGTH + 1], x[INTERNET_MAX_PATH_LENGTH + 1];
            uc.lpszHostName = h;
            uc.dwHostNameLength = INTERNET_MAX_HOST_NAME_LENGTH + 1;
            uc.lpszUrlPath = p;
            uc.dwUrlPathLength = INTERNET_MAX_PATH_LENGTH + 1;
            uc.lpszExtraInfo = x;
            uc.dwExtraInfoLength = INTERNET_MAX_PATH_LENGTH + 1;
            // An unreadable target or one with another scheme ends the loop, and the redirect
            // answer itself is returned.
            if (InternetCrackUrlW(next.c_str(), 0, 0, &uc) && h[0] &&
                (uc.nScheme == INTERNET_SCHEME_HTTP || uc.nScheme == INTERNET_SCHEME_HTTPS)) {
                curHost = h;
                curObject = std::wstring(p[0] ? p : L"/") + x;
                port = uc.nPort;
                secure = uc.nScheme == INTERNET_SCHEME_HTTPS;
                // 307 and 308 resend the same method and body; 301, 302 and 303 turn into a GET.
                if (status != 307 && status != 308)
                    postData = nullptr;   // the answer to a form is fetched, not posted again
                // Leaving this pass destroys its request and connection handles before the next
                // hop opens new ones.
                continue;
            }
        }
        // Ownership passes to the members only here, so every earlier return leaves them null.
        session = s.Release();
        connection = c.Release();
        request = r.Release();
        return 1;
    }
}

int HttpStream::Read(void* buf, unsigned size, unsigned* got)
{
    DWORD n = 0;
    if (got)
        *got = 0;
    if (!request) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Success with n at 0 is the end of the body.
    if (!InternetReadFile(request, buf, size, &n))
        return 0;
    if (got)
        *got = n;
    return 1;
}

DWORD HttpStream::GetStatus()
{
    DWORD status = 0, size = sizeof(status);
    if (!request || !HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        return 0;
    return status;
}

int HttpStream::GetContentLength(unsigned __int64* length)
{
    wchar_t text[32];
    DWORD size = sizeof(text);
    *length = 0;
    if (!request || !HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr))
        return 0;
    *length = _wcstoui64(text, nullptr, 10);
    return 1;
}

wchar_t* SendHttp(const wchar_t* server, const wchar_t* object, unsigned maxBytes, const wchar_t* postData,
                  unsigned __int64 timeoutSeconds)
{
    HttpStream stream;
    if (!stream.Open(server, object, postData, timeoutSeconds))
        return nullptr;
    // Grown as the answer comes, never past maxBytes, with room for a wide terminator.
    size_t cap = maxBytes < 65536 ? maxBytes : 65536, total = 0;
    unsigned char* buf = (unsigned char*)malloc(cap + 2);
    if (!buf) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    while (total < maxBytes) {
        if (total == cap) {
            size_t next = cap * 2 < maxBytes ? cap * 2 : maxBytes;
            unsigned char* grown = (unsigned char*)realloc(buf, next + 2);
            // A failed growth keeps buf and decodes what was read so far.
            if (!grown)
                break;
            buf = grown;
            cap = next;
        }
        unsigned got = 0;
        // A failed read or the body's end stops the loop; bytes already read are still decoded.
        if (!stream.Read(buf + total, (unsigned)(cap - total), &got) || !got)
            break;
        total += got;
    }
    stream.Close();
    wchar_t* text = total ? Decode(buf, total) : nullptr;
    free(buf);
    return text;
}

void DelHttpBuffer(wchar_t* text)
{
    // Decode allocates the text with malloc.
    free(text);
}
