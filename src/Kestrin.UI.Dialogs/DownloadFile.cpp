/*
 * Fetches one HTTP or HTTPS address into one file and returns a step code. It checks the
 * arguments, parses the address, and opens a WinINet session through the MFC internet classes with
 * time limits. It sends a GET that bypasses the cache and needs status 200. The reply is streamed
 * in 16 KB chunks into a temporary file next to the target, checked against the announced length
 * and then moved over the target. Two local classes tie the file handle and the temporary file to
 * scope, so every early return or exception closes the handle and removes the partial download.
 */
#include "Kestrin.UI.Dialogs/DownloadFile.h"

#include <afx/CInternetSession.h>

#include <cstdlib>
#include <memory>

namespace {

// Owns one handle from CreateFileA; INVALID_HANDLE_VALUE means none, and copying is deleted so the
// handle is closed once.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    void Close() {
        if (valid()) ::CloseHandle(h_);
        // Resetting after closing lets Close be called early and again from the destructor without
        // closing twice.
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_;
};

// The half-written download, removed unless it was put in place.
class PartFile {
public:
    explicit PartFile(const CString& path) : path_(path) {}
    ~PartFile() {
        // An empty path means Kept was called; otherwise each return and exception after
        // construction deletes the partial file.
        if (!path_.IsEmpty()) ::DeleteFileA(path_);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    void Kept() { path_.Empty(); }

private:
    CString path_;
};

}  // namespace

int DownloadFile(const CString& url, const CString& filePath, DWORD timeoutMs) {
    if (url.IsEmpty()) {
        return -5;
    }
    if (filePath.IsEmpty()) {
        return -6;
    }
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    if (!AfxParseURL(url, service, server, object, port) ||
        (service != AFX_INET_SERVICE_HTTP && service != AFX_INET_SERVICE_HTTPS)) {
        return -1;
    }
    const DWORD secure = service == AFX_INET_SERVICE_HTTPS ? INTERNET_FLAG_SECURE : 0;
    // Updated before each step so the catch handlers return the code of the step that threw: an
    // exception in SendRequest gives -4.
    int failure = -2;  // the answer for a failure at the current step
    try {
        CInternetSession session(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS);
        // The download runs on the user-interface thread: it may wait, but
        // not for ever.
        session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, timeoutMs);
        session.SetOption(INTERNET_OPTION_SEND_TIMEOUT, timeoutMs);
        session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, timeoutMs);
        session.SetOption(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, timeoutMs);
        std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(server, secure, port));
        if (!connection) {
            return -2;
        }
        failure = -3;
        std::unique_ptr<CHttpFile> request(connection->OpenRequest(
            HTTP_VERB_GET, object, nullptr, 1, nullptr, nullptr,
            INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                INTERNET_FLAG_PRAGMA_NOCACHE));
        if (!request) {
            return -3;
        }
        // Each handle keeps the limits too (the request is where waiting happens).
        for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                             INTERNET_OPTION_RECEIVE_TIMEOUT}) {
            ::InternetSetOptionA(static_cast<HINTERNET>(*request), option, &timeoutMs, sizeof timeoutMs);
        }
        failure = -4;
        request->SendRequest();
        DWORD status = 0;
        if (!request->QueryInfoStatusCode(status) || status != 200) {
            return -4;
        }
        // The part file sits beside the target: "C:\a\skin.zip" is written as
        // "C:\a\skin.zip.~download".
        const CString part = filePath + ".~download";
        PartFile cleanup(part);
        FileHandle file(::CreateFileA(part, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            return -7;
        }
        // From here a read that throws reports a cut reply (-8), while a write that fails still
        // returns -7 explicitly.
        failure = -8;
        std::unique_ptr<char[]> buffer(new char[16384]);
        unsigned long long total = 0;
        for (;;) {
            const UINT n = request->Read(buffer.get(), 16384);
            if (n == 0) {
                break;
            }
            DWORD written = 0;
            if (!::WriteFile(file.get(), buffer.get(), n, &written, nullptr) || written != n) {
                return -7;
            }
            total += n;
        }
        // A connection that closes early reads like the end: only the length
        // the reply announced tells a cut pack from a whole one.
        CString announced;
        // Without a Content-Length header the check is skipped and everything read is kept. With
        // "1000" announced and 600 bytes read, the result is -8.
        if (request->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, announced) &&
            std::strtoull(announced, nullptr, 10) != total) {
            return -8;
        }
        // The handle is closed before the move, because the file was opened without delete sharing
        // and could not be renamed while open.
        file.Close();
        // A read-only target would make the replacing move fail, so its flag is cleared first.
        const DWORD attributes = ::GetFileAttributesA(filePath);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            ::SetFileAttributesA(filePath, attributes & ~FILE_ATTRIBUTE_READONLY);
        }
        if (!::MoveFileExA(part, filePath, MOVEFILE_REPLACE_EXISTING)) {
            return -7;
        }
        // The part path no longer holds the download after the move, so the cleanup must not
        // delete anything.
        cleanup.Kept();
        return 0;
    } catch (CException* e) {
        // Whatever the internet classes report ends this download only.
        e->Delete();
        return failure;
    } catch (...) {
        return failure;
    }
}
