// HTTP through the internet classes against a server on loopback.
#include <winsock2.h>  // before the Windows headers the framework brings

#include <gtest/gtest.h>

#include <afx/afxinet.h>

#include <atomic>
#include <string>
#include <thread>

#include "AfxTestSupport.h"

namespace {
// Answers each connection once: 200 with a body for "/file", 404 otherwise.
class LoopbackServer {
public:
    LoopbackServer() {
        WSADATA wsa;
        ::WSAStartup(MAKEWORD(2, 2), &wsa);
        m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 8);
        int length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // Closing the listener makes the blocked accept return INVALID_SOCKET, which ends Serve;
    // joining first would wait forever.
    ~LoopbackServer() {
        ::closesocket(m_listener);
        m_thread.join();
        ::WSACleanup();
    }
    INTERNET_PORT Port() const { return m_port; }
    // 20000 bytes plus one multibyte character, far more than the 1024-byte buffer in Get, so the
    // body arrives over many reads and Content-Length counts bytes, not characters.
    std::string body = std::string(20000, 'x') + "尾";
    // Bumped on the serving thread and read by the test thread, hence atomic.
    std::atomic<int> requests{0};

private:
    void Serve() {
        for (;;) {
            SOCKET client = ::accept(m_listener, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            std::string request;
            char buffer[2048];
            // Reads until the blank line that ends the headers; a closed or failed connection (n
            // <= 0) stops early, and the partial request is still counted and answered.
            while (request.find("\r\n\r\n") == std::string::npos) {
                int n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            ++requests;
            // The first 10 characters must be exactly "GET /file ", so the trailing space rules
            // out "/files", and "GET /other HTTP/1.1" gets the 404.
            bool found = request.compare(0, 10, "GET /file ") == 0;
            std::string reply = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
            std::string content = found ? body : std::string("missing");
            // Content-Length and Connection: close tell the client where the body ends and that
            // the connection is not reused; SD_SEND then ends the stream after the data.
            reply += "Content-Length: " + std::to_string(content.size()) +
                     "\r\nConnection: close\r\n\r\n" + content;
            ::send(client, reply.data(), static_cast<int>(reply.size()), 0);
            ::shutdown(client, SD_SEND);
            ::closesocket(client);
        }
    }
    SOCKET m_listener;
    INTERNET_PORT m_port = 0;
    std::thread m_thread;
};

// The way the program downloads: status first, then the body in pieces of
// what the response reports ready.
DWORD Get(INTERNET_PORT port, const char* object, std::string& body) {
    CInternetSession session(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS);
    CHttpConnection* connection = session.GetHttpConnection("127.0.0.1", port);
    // RELOAD and NO_CACHE_WRITE keep the answer from coming from or going into a cache, so each
    // call reaches the server and is counted in requests.
    CHttpFile* file = connection->OpenRequest(
        "GET", object, nullptr, 1, nullptr, nullptr,
        INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE);
    file->SendRequest();
    DWORD status = 0;
    file->QueryInfoStatusCode(status);
    // Only a 200 reads the body; any other status leaves body as it was.
    if (status == 200) {
        char buffer[1024];
        UINT n;
        while ((n = file->Read(buffer, sizeof buffer)) > 0) body.append(buffer, n);
    }
    delete file;
    delete connection;
    session.Close();
    return status;
}
}  // namespace

TEST(Internet, UrlsSplitIntoTheirParts) {
    struct Case {
        const char* url;
        BOOL ok;
        DWORD service;
        const char* server;
        const char* object;
        INTERNET_PORT port;
    };
    const Case cases[] = {
        {"http://skins.example.com:8080/pc/Skin12.zip?77", TRUE, AFX_INET_SERVICE_HTTP,
         "skins.example.com", "/pc/Skin12.zip?77", 8080},
        {"https://a.example.com/", TRUE, AFX_INET_SERVICE_HTTPS, "a.example.com", "/", 443},
        {"http://b.example.com", TRUE, AFX_INET_SERVICE_HTTP, "b.example.com", "/", 80},
        {"not a url", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
    };
    for (const Case& c : cases) {
        DWORD service = 0;
        CString server;
        CString object;
        // Starts at 1, which no case expects, so a parser that leaves port untouched fails the
        // check.
        INTERNET_PORT port = 1;
        EXPECT_EQ(c.ok, AfxParseURL(c.url, service, server, object, port)) << c.url;
        // The outputs of a refused URL are not checked.
        if (!c.ok) continue;
        EXPECT_EQ(c.service, service) << c.url;
        EXPECT_STREQ(c.server, server) << c.url;
        EXPECT_STREQ(c.object, object) << c.url;
        EXPECT_EQ(c.port, port) << c.url;
    }
}

TEST(Internet, GetReadsTheWholeBodyOrReportsTheStatus) {
    LoopbackServer server;
    std::string body;
    EXPECT_EQ(200u, Get(server.Port(), "/file", body));
    EXPECT_EQ(server.body, body);
    std::string none;
    EXPECT_EQ(404u, Get(server.Port(), "/other", none));
    EXPECT_TRUE(none.empty());
    // One request per Get, so neither call was answered from a cache.
    EXPECT_EQ(2, server.requests.load());
}

TEST(Internet, ServerThatIsNotThereThrowsWhenSending) {
    // A port nothing listens on: take one and let it go again.
    INTERNET_PORT port;
    {
        LoopbackServer gone;
        // The server is destroyed at the closing brace and its listener closed, so nothing listens
        // on this port when Get connects.
        port = gone.Port();
    }
    DWORD error = 0;
    try {
        std::string body;
        Get(port, "/file", body);
    } catch (CInternetException* e) {
        error = e->m_dwError;
        e->Delete();
    }
    // error stays 0 if Get returns without throwing, and the test then fails.
    EXPECT_NE(0u, error);
}
