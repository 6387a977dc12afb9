// One synchronous HTTP request over WinINet, and the stream it reads its answer from.
#pragma once
#include "foundation/api.h"

// An HTTP request whose answer is read in pieces. Nothing is kept between two requests: each
// Open makes its own session, connection and request, and Close (or the destructor) ends them.
class ZELVN_API HttpStream {
public:
    HttpStream();
    ~HttpStream();

    // Opens a request to server ("host", or "host:port" for another port than 80) for object:
    // a POST of postData (converted to the ANSI code page, sent as a form) when given, else a
    // GET. Connect and receive time-outs are timeoutSeconds. 0 on failure, with the last error
    // of the failing WinINet call; the stream is then closed.
    int Open(const wchar_t* server, const wchar_t* object, const wchar_t* postData, unsigned __int64 timeoutSeconds);
    // A GET of an "http://" or "https://" address; anything else fails with ERROR_INVALID_PARAMETER.
    int OpenURL(const wchar_t* url, unsigned __int64 timeoutSeconds);
    // Reads up to size bytes of the answer's body; got is 0 at its end. 0 on a failed read
    // (a time-out, a cut connection).
    int Read(void* buf, unsigned size, unsigned* got);
    // The answer's status code, 0 when unknown.
    DWORD GetStatus();
    // The length the server announced; 0 when it announced none.
    int GetContentLength(unsigned __int64* length);
    void Close();

private:
    HttpStream(const HttpStream&) = delete;
    HttpStream& operator=(const HttpStream&) = delete;
    int OpenParts(const wchar_t* host, unsigned short port, int secure, const wchar_t* object,
                  const wchar_t* postData, unsigned __int64 timeoutSeconds);

    void* session;
    void* connection;
    void* request;
};

// Sends one request (see HttpStream::Open) and returns the first maxBytes bytes of the answer's
// body as a new text: UTF-8 after EF BB BF, UTF-16 LE after FF FE, else the ANSI code page.
// Null when the request failed or the body was empty. Free the text with DelHttpBuffer.
ZELVN_API wchar_t* SendHttp(const wchar_t* server, const wchar_t* object, unsigned maxBytes, const wchar_t* postData,
                            unsigned __int64 timeoutSeconds);
ZELVN_API void DelHttpBuffer(wchar_t* text);
