#include "core/DownloadFile.h"

#include <afx/CInternetSession.h>
#include <afx/HandleOwners.h>
#include <afx/IClock.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The half-written download, removed unless it was put in place.
class PartFile {
public:
    explicit PartFile(const CString& path) : path_(path) {}
    ~PartFile() {
        if (!path_.IsEmpty()) ::DeleteFileA(path_);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    void Kept() { path_.Empty(); }

private:
    CString path_;
};

// The time one download has left, and whether it was called off.
class Budget {
public:
    explicit Budget(const DownloadLimits& limits) : limits_(limits), start_(AfxGetTickCount()) {}

    bool Over() const {
        if (limits_.cancel != nullptr && limits_.cancel->load()) return true;
        return limits_.totalMs != 0 && AfxGetTickCount() - start_ >= limits_.totalMs;
    }
    // What the next network step may wait: its own limit, never past the whole one.
    DWORD NextStep() const {
        if (limits_.totalMs == 0) return limits_.stepTimeoutMs;
        const DWORD spent = AfxGetTickCount() - start_;
        const DWORD left = spent >= limits_.totalMs ? 1 : limits_.totalMs - spent;
        return std::min(limits_.stepTimeoutMs, left);
    }

private:
    const DownloadLimits& limits_;
    DWORD start_;
};

void SetStepTimeouts(HINTERNET handle, DWORD ms) {
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                         INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT}) {
        ::InternetSetOptionA(handle, option, &ms, sizeof ms);
    }
}

}  // namespace

const char* DownloadResultText(int result) {
    switch (result) {
    case kDownloadDone: return "done";
    case kDownloadNotHttp: return "not an http or https address";
    case kDownloadNoConnection: return "no connection";
    case kDownloadNoRequest: return "no request";
    case kDownloadNoReply: return "no reply or not status 200";
    case kDownloadEmptyAddress: return "empty address";
    case kDownloadEmptyPath: return "empty file path";
    case kDownloadNotWritten: return "file not written";
    case kDownloadBrokenOff: return "reply broke off";
    case kDownloadTooLong: return "took too long or called off";
    case kDownloadTooLarge: return "reply too large";
    default: return "unknown answer";
    }
}

DownloadResult DownloadFile(const CString& url, const CString& filePath, DWORD timeoutMs) {
    DownloadLimits limits;
    limits.stepTimeoutMs = timeoutMs;
    return DownloadFile(url, filePath, limits);
}

DownloadResult DownloadFile(const CString& url, const CString& filePath, const DownloadLimits& limits) {
    if (url.IsEmpty()) {
        return kDownloadEmptyAddress;
    }
    if (filePath.IsEmpty()) {
        return kDownloadEmptyPath;
    }
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    if (!AfxParseURL(url, service, server, object, port) ||
        (service != AFX_INET_SERVICE_HTTP && service != AFX_INET_SERVICE_HTTPS)) {
        return kDownloadNotHttp;
    }
    const DWORD secure = service == AFX_INET_SERVICE_HTTPS ? INTERNET_FLAG_SECURE : 0;
    const Budget budget(limits);
    DownloadResult failure = kDownloadNoConnection;  // the answer for a failure at the current step
    try {
        CInternetSession session(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS);
        // Every step may wait, but not for ever.
        SetStepTimeouts(session, budget.NextStep());
        std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(server, secure, port));
        if (!connection) {
            return kDownloadNoConnection;
        }
        failure = kDownloadNoRequest;
        std::unique_ptr<CHttpFile> request(connection->OpenRequest(
            HTTP_VERB_GET, object, nullptr, 1, nullptr, nullptr,
            INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                INTERNET_FLAG_PRAGMA_NOCACHE));
        if (!request) {
            return kDownloadNoRequest;
        }
        // The request keeps the limits too (it is where waiting happens).
        SetStepTimeouts(*request, budget.NextStep());
        failure = kDownloadNoReply;
        if (budget.Over()) {
            return kDownloadTooLong;
        }
        const BOOL sent = request->SendRequest();
        if (budget.Over()) {
            return kDownloadTooLong;
        }
        DWORD status = 0;
        if (!sent || !request->QueryInfoStatusCode(status) || status != 200) {
            return kDownloadNoReply;
        }
        // A reply that says it is too large is refused before its body.
        CString announced;
        const bool hasLength = request->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, announced) != FALSE;
        const unsigned long long length = hasLength ? std::strtoull(announced, nullptr, 10) : 0;
        if (limits.maxBytes != 0 && hasLength && length > limits.maxBytes) {
            return kDownloadTooLarge;
        }
        const CString part = filePath + ".~download";
        PartFile cleanup(part);
        afx::FileHandle file(::CreateFileA(part, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            return kDownloadNotWritten;
        }
        failure = kDownloadBrokenOff;
        const DWORD kBufferSize = 16384;
        std::unique_ptr<char[]> buffer(new char[kBufferSize]);
        unsigned long long total = 0;
        for (;;) {
            // Only what has arrived is read, so a reply that comes a byte at
            // a time is still measured against the whole download's limit.
            if (budget.Over()) {
                return kDownloadTooLong;
            }
            SetStepTimeouts(*request, budget.NextStep());
            DWORD available = 0;
            if (!::InternetQueryDataAvailable(*request, &available, 0, 0)) {
                return budget.Over() ? kDownloadTooLong : kDownloadBrokenOff;
            }
            if (available == 0) {
                break;
            }
            const UINT n = request->Read(buffer.get(), std::min(available, kBufferSize));
            if (n == 0) {
                break;
            }
            DWORD written = 0;
            if (!::WriteFile(file.get(), buffer.get(), n, &written, nullptr) || written != n) {
                return kDownloadNotWritten;
            }
            total += n;
            if (limits.maxBytes != 0 && total > limits.maxBytes) {
                return kDownloadTooLarge;
            }
        }
        // A connection that closes early reads like the end: only the length
        // the reply announced tells a cut pack from a whole one.
        if (hasLength && length != total) {
            return kDownloadBrokenOff;
        }
        file.reset();
        const DWORD attributes = ::GetFileAttributesA(filePath);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            ::SetFileAttributesA(filePath, attributes & ~FILE_ATTRIBUTE_READONLY);
        }
        if (!::MoveFileExA(part, filePath, MOVEFILE_REPLACE_EXISTING)) {
            return kDownloadNotWritten;
        }
        cleanup.Kept();
        return kDownloadDone;
    } catch (CException* e) {
        // Whatever the internet classes report ends this download only.
        e->Delete();
        return budget.Over() ? kDownloadTooLong : failure;
    } catch (...) {
        return budget.Over() ? kDownloadTooLong : failure;
    }
}
